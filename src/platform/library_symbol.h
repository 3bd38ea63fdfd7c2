#pragma once
// A function of a library loaded on demand (the print spooler's, the PDF
// drawing library's), looked up by name into a pointer of its own type.

#include <dlfcn.h>

namespace palverin {

// Sets `call` to the symbol; false when the library has none of that name.
template <class Call>
[[nodiscard]] bool foundSymbol(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

}  // namespace palverin
