#pragma once
// Work split into parts that stand alone, run at once: part 0 on the calling
// thread, the others on threads of their own (or, where no thread can be
// had, one after another when their results are asked for).

#include <cstddef>
#include <future>
#include <vector>

namespace palverin::suggest {

// `work(part)` for each part in [0, parts); returns when all are done.
template <class Work>
void inParallel(std::size_t parts, Work work) {
  std::vector<std::future<void>> others;
  others.reserve(parts);
  for (std::size_t part = 1; part < parts; ++part) others.push_back(std::async([&work, part] { work(part); }));
  if (parts > 0) work(0);
  for (std::future<void>& other : others) other.get();
}

// The bounds of part `part` of `parts` over [0, count).
struct PartBounds {
  std::size_t from;
  std::size_t to;
};
[[nodiscard]] inline PartBounds partOf(std::size_t count, std::size_t parts, std::size_t part) {
  return {count * part / parts, count * (part + 1) / parts};
}

}  // namespace palverin::suggest
