// The key decoder over any bytes: the keys do not depend on how the bytes
// were split into reads, and after the timeout nothing is held.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/key_decoder.h"

namespace palverin::fuzzing {
namespace {

using Events = std::vector<KeyEvent>;

void append(Events& to, const Events& from) { to.insert(to.end(), from.begin(), from.end()); }

// Feeds the pieces in turn, then times out; nothing may be held afterwards.
Events decode(const std::vector<std::string_view>& pieces) {
  KeyDecoder decoder;
  Events events;
  for (std::string_view piece : pieces) append(events, decoder.feed(piece));
  append(events, decoder.timeout());
  check(!decoder.pending(), "nothing is held after the timeout");
  check(decoder.timeout().empty(), "a second timeout adds nothing");
  return events;
}

}  // namespace
}  // namespace palverin::fuzzing

// The first byte picks the cuts: a piece ends after every byte whose low bits
// match it, so one input tries a different split each time the byte changes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace palverin::fuzzing;
  if (size == 0) return 0;
  const std::uint8_t cutMask = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<std::string_view> split;
  std::vector<std::string_view> singles;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    singles.push_back(bytes.substr(i, 1));
    if (((static_cast<std::uint8_t>(bytes[i]) ^ cutMask) & 3) == 0 || (i & cutMask) == 1) {
      split.push_back(bytes.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  split.push_back(bytes.substr(start));

  const Events whole = decode({bytes});
  check(decode(split) == whole, "the same keys however the bytes are split");
  check(decode(singles) == whole, "the same keys when fed byte by byte");
  return 0;
}
