/*
 * Joins a place and the system's text for an error number into one newline-terminated message.
 */
#include "platform/key_read_failure.h"

#include <cstring>

namespace palverin {

std::string keyReadFailureLine(std::string_view where, int error) {
  std::string line = "palverin: the keys cannot be read from ";
  line.append(where).append(": ").append(std::strerror(error)).append("\n");
  return line;
}

}  // namespace palverin
