#include "platform/terminal_question.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/interrupted_calls.h"
#include "platform/terminal_output.h"

namespace palverin {
namespace {

constexpr int kInput = 0;
constexpr int kQuestions = 2;

bool isYes(std::string answer) {
  while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\r')) answer.pop_back();
  for (char& c : answer) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return answer == "y" || answer == "yes";
}

// The width of the terminal the question goes to; 80 when it does not say.
std::size_t questionColumns() {
  winsize size{};
  if (ioctl(kQuestions, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

}  // namespace

std::string wrappedAt(std::string_view text, std::size_t columns) {
  std::string wrapped(text);
  std::size_t lineStart = 0;
  std::size_t lastBlank = std::string::npos;
  for (std::size_t at = 0; at < wrapped.size(); ++at) {
    if (wrapped[at] == '\n') {
      lineStart = at + 1;
      lastBlank = std::string::npos;
      continue;
    }
    if (at - lineStart >= columns && lastBlank != std::string::npos && wrapped[at] != ' ') {
      wrapped[lastBlank] = '\n';
      lineStart = lastBlank + 1;
      lastBlank = std::string::npos;
    }
    if (wrapped[at] == ' ') lastBlank = at;
  }
  return wrapped;
}

std::optional<bool> askAtTerminal(std::string_view asked) {
  if (isatty(kInput) != 1 || isatty(kQuestions) != 1) return std::nullopt;
  const std::string question = wrappedAt(asked, questionColumns());
  if (!writeAll(kQuestions, question)) return false;
  // A byte at a time: nothing after the line is taken from the terminal.
  std::string answer;
  for (char c = '\0';;) {
    const int n = retried([&] { return static_cast<int>(::read(kInput, &c, 1)); });
    if (n <= 0 || c == '\n') break;
    answer += c;
  }
  return isYes(answer);
}

}  // namespace palverin
