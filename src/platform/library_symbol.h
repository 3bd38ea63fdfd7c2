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

// The library at `path` with every call `find` looks up in it; nullptr when
// it cannot be loaded or lacks one of them. Once loaded it stays so until the
// process ends, as a linked one would: it keeps state of its own (and of the
// libraries it brings) for every thread.
template <class Calls>
[[nodiscard]] void* loadedLibrary(const char* path, bool (*find)(void*, Calls&), Calls& calls) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  if (!find(library, calls)) {
    dlclose(library);
    return nullptr;
  }
  return library;
}

}  // namespace palverin
