/*
 * Builds one table of sort weights at program start and hands out a reference to it. Bytes given
 * the same weight compare as equal.
 */
#include "common/collation.h"

#include <array>
#include <initializer_list>

namespace palverin {
namespace {

struct Fold {
  char base;
  std::initializer_list<std::uint8_t> bytes;
};

// Bytes beyond ASCII that collate as another character.
const Fold kFolds[] = {
    {'C', {0x80, 0x87}},
    {'U', {0x81, 0x96, 0x97, 0x9A, 0xA3}},
    {'E', {0x82, 0x88, 0x89, 0x8A, 0x90}},
    {'A', {0x83, 0x84, 0x85, 0x86, 0x8E, 0x8F, 0x91, 0x92, 0xA0}},
    {'I', {0x8B, 0x8C, 0x8D, 0xA1}},
    {'O', {0x93, 0x94, 0x95, 0x99, 0xA2}},
    {'Y', {0x98}},
    {'N', {0xA4, 0xA5}},
    {'$', {0x9B, 0x9C, 0x9D, 0x9E, 0x9F}},
    {'?', {0xA8}},
    {'!', {0xAD}},
    {'"', {0xAE, 0xAF}},
    {'S', {0xE1}},
};

std::array<std::uint8_t, 256> buildTable() {
  // Each byte starts as itself and the later loops overwrite entries: 'b' (0x62) ends as 0x42, and
  // 0x84 ends as 'A', the weight 'a' also has.
  std::array<std::uint8_t, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte)
    table[byte] = static_cast<std::uint8_t>(byte);
  for (std::size_t letter = 'a'; letter <= 'z'; ++letter)
    table[letter] = static_cast<std::uint8_t>(letter - 'a' + 'A');
  for (const Fold& fold : kFolds)
    for (std::uint8_t byte : fold.bytes) table[byte] = static_cast<std::uint8_t>(fold.base);
  return table;
}

// Must stay below kFolds, which buildTable reads: objects here are initialized in the order they
// are defined.
const std::array<std::uint8_t, 256> kTable = buildTable();

}  // namespace

const std::array<std::uint8_t, 256>& collationTable() { return kTable; }

}  // namespace palverin
