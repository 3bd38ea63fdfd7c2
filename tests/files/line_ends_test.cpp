// The line ends found once for a whole read buffer: from every position, the
// next one is where a look at each byte in turn would stop.

#include "files/line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace palverin {
namespace {

std::size_t nextStopByteByByte(const std::string& bytes, std::size_t from, std::size_t end) {
  for (std::size_t at = from; at < end; ++at) {
    const char byte = bytes[at];
    if (byte == '\r' || byte == '\n' || byte == '\0' || byte == kEndOfFileMark) return at;
  }
  return end;
}

TEST(LineEnds, EveryPositionFindsTheStopAByteByByteLookFinds) {
  // Stops, other control codes and bytes from 0x80 on, sparse and dense, in
  // buffers of every fill up to the whole 512 bytes.
  const std::string alphabet = std::string("\r\n\0\x1A\t\x1B\x7F\x80\xFF", 9) + "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
  std::mt19937 random(7);
  for (std::size_t filled = 0; filled <= 512; filled += (filled < 40 ? 1 : 37)) {
    for (const std::size_t ordinary : {1u, 4u, 60u}) {
      std::string bytes(512, 'x');  // bytes past `filled` are stale: never stops
      for (std::size_t i = 0; i < filled; ++i) {
        const bool plain = random() % (ordinary + 1) != 0;
        bytes[i] = plain ? 'a' : alphabet[random() % alphabet.size()];
      }
      for (std::size_t i = filled; i < 512; ++i) bytes[i] = '\r';
      LineEnds<512> ends;
      ends.find(std::span(bytes.data(), filled));
      for (std::size_t from = 0; from <= filled; ++from) {
        ASSERT_EQ(ends.nextStop(bytes.data(), from, filled), nextStopByteByByte(bytes, from, filled))
            << "filled " << filled << ", from " << from;
      }
    }
  }
}

}  // namespace
}  // namespace palverin
