#pragma once
// A fast 64-bit checksum over bytes, fed in pieces of any size: tells a torn
// journal line from a whole one, and a moved or appended file from a changed one.
// Not for adversaries: for crashes and for edits made by hand or by other programs.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace palverin {

class Checksum {
 public:
  void add(std::string_view bytes);
  [[nodiscard]] std::uint64_t value() const;

 private:
  static constexpr std::size_t kBlock = 32;  // four 64-bit lanes
  // Every whole block of kBlock bytes in `blocks`; the rest is left alone.
  void addBlocks(std::string_view blocks);

  std::array<std::uint64_t, 4> lanes_{0x243F6A8885A308D3, 0x13198A2E03707344, 0xA4093822299F31D0,
                                      0x082EFA98EC4E6C89};
  std::array<char, kBlock> pending_{};
  std::size_t pendingCount_ = 0;
  std::uint64_t total_ = 0;
};

[[nodiscard]] std::uint64_t checksumOf(std::string_view bytes);

// Lower-case hex of bytes, and back; "-" stands for no bytes at all.
[[nodiscard]] std::string hexOf(std::string_view bytes);
[[nodiscard]] bool bytesOfHex(std::string_view hex, std::string& bytes);
// 16 hex digits.
[[nodiscard]] std::string hexOf64(std::uint64_t value);

}  // namespace palverin
