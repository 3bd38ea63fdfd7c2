#include "platform/posix_standard_streams.h"

#include <unistd.h>

#include <ctime>

#include "platform/terminal_output.h"

namespace palverin {

PosixStandardStreams::PosixStandardStreams(int inputFd, int outputFd)
    : outputFd_(outputFd), inputIsConsole_(isatty(inputFd) == 1), outputIsConsole_(isatty(outputFd) == 1) {}

void PosixStandardStreams::write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (beforeWrite_) beforeWrite_();
  // A closed or full output loses the text; there is nowhere left to say so.
  static_cast<void>(writeAll(outputFd_, bytes));
  if (outputIsConsole_) lastOnConsole_ = bytes.back();
}

void PosixStandardStreams::pause() {
  timespec interval{0, 100'000'000};
  nanosleep(&interval, nullptr);
}

}  // namespace palverin
