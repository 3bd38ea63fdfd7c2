#pragma once
// One record of LEDGER.NDX as index preparation writes it: the ledger number
// in columns 1 to 5, the account's text in columns 6 to 45, then CR LF.

#include <cstddef>
#include <cstdint>

namespace palverin {

inline constexpr std::size_t kNumberColumns = 5;
inline constexpr std::size_t kTextColumns = 40;
inline constexpr std::size_t kFieldColumns = kNumberColumns + kTextColumns;  // the line without its end
inline constexpr std::uint16_t kIndexRecordLength = kFieldColumns + 2;

}  // namespace palverin
