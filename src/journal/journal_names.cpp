#include "journal/journal_names.h"

#include "common/text.h"

namespace palverin {

std::string folderFileFor(std::uint32_t pass, std::size_t position) {
  return concat(zeroPadded(pass, 5), "-", zeroPadded(position, 2), ".DAT");
}

}  // namespace palverin
