/*
 * Sums bytes in 32-byte blocks, each block's four words going into four running lanes, and turns
 * bytes and sums into hex text and back. Bytes short of a block wait in pending_ for the next add,
 * so the sum depends on the bytes and not on how they were split between calls. value() folds
 * lanes, waiting bytes and total length together without changing them, so adding may go on
 * afterwards.
 */
#include "journal/checksum.h"

#include <bit>
#include <cstring>

namespace palverin {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4F;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9;

std::uint64_t mixed(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

// `bytes` points at eight or more.
std::uint64_t wordAt(const char* bytes) {
  std::uint64_t word = 0;
  // Copied because `bytes` may lie at any alignment; the word takes the host's byte order.
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

constexpr std::string_view kHexDigits = "0123456789abcdef";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Upper-case digits are refused, as hexOf never writes them.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void Checksum::addBlocks(std::string_view blocks) {
  // The lanes in locals: stores through `this` could alias the bytes, which
  // would keep the loop reloading them from memory.
  std::uint64_t a = lanes_[0];
  std::uint64_t b = lanes_[1];
  std::uint64_t c = lanes_[2];
  std::uint64_t d = lanes_[3];
  const char* at = blocks.data();
  for (std::size_t left = blocks.size() / kBlock; left > 0; --left, at += kBlock) {
    a = mixed(a, wordAt(at));
    b = mixed(b, wordAt(at + 8));
    c = mixed(c, wordAt(at + 16));
    d = mixed(d, wordAt(at + 24));
  }
  lanes_ = {a, b, c, d};
}

void Checksum::add(std::string_view bytes) {
  total_ += bytes.size();
  // With 10 bytes waiting and 50 added, 22 complete the block and the other 28 wait in turn.
  if (pendingCount_ > 0) {
    const std::size_t taken = std::min(bytes.size(), kBlock - pendingCount_);
    std::memcpy(pending_.data() + pendingCount_, bytes.data(), taken);
    pendingCount_ += taken;
    bytes.remove_prefix(taken);
    // The input is used up here; going on would reset the count and lose the waiting bytes.
    if (pendingCount_ < kBlock) return;
    addBlocks(std::string_view(pending_.data(), kBlock));
    pendingCount_ = 0;
  }
  const std::size_t whole = bytes.size() - bytes.size() % kBlock;
  addBlocks(bytes.substr(0, whole));
  bytes.remove_prefix(whole);
  std::memcpy(pending_.data(), bytes.data(), bytes.size());
  pendingCount_ = bytes.size();
}

std::uint64_t Checksum::value() const {
  std::uint64_t hash = total_ * kPrime3;
  for (std::uint64_t lane : lanes_) hash = std::rotl(hash ^ mixed(0, lane), 27) * kPrime1 + kPrime3;
  // Fewer than 32 bytes wait here. The unsigned cast keeps bytes from 0x80 up from being
  // sign-extended where char is signed.
  for (std::size_t i = 0; i < pendingCount_; ++i)
    hash = std::rotl(hash ^ (static_cast<unsigned char>(pending_[i]) * kPrime3), 11) * kPrime1;
  // Multiplying carries only upwards, so the shifts bring high bits back down to the low ones.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  return hash ^ (hash >> 32);
}

std::uint64_t checksumOf(std::string_view bytes) {
  Checksum sum;
  sum.add(bytes);
  return sum.value();
}

std::string hexOf(std::string_view bytes) {
  if (bytes.empty()) return "-";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0x0F];
  }
  return hex;
}

bool bytesOfHex(std::string_view hex, std::string& bytes) {
  bytes.clear();
  if (hex == "-") return true;
  if (hex.empty() || hex.size() % 2 != 0) return false;
  // A bad digit stops the loop with the pairs before it already in `bytes`; use them only on true.
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexValue(hex[i]);
    const int low = hexValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

std::string hexOf64(std::uint64_t value) {
  std::string hex(16, '0');
  // Fills from the last digit backwards, so leading zeros stay: 255 gives fourteen zeros, then ff.
  for (int i = 15; i >= 0; --i, value >>= 4) hex[static_cast<std::size_t>(i)] = kHexDigits[value & 0x0F];
  return hex;
}

}  // namespace palverin
