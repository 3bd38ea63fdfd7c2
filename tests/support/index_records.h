#pragma once
// Index records for tests, as index preparation writes them.

#include <string>
#include <string_view>

#include "ledger/index_record.h"

namespace palverin::testing {

// The number, the text padded to column 45, CR LF.
inline std::string record(std::string_view number, std::string_view text) {
  std::string bytes = std::string(number) + std::string(text);
  bytes.resize(kFieldColumns, ' ');
  return bytes + "\r\n";
}

}  // namespace palverin::testing
