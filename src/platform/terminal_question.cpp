#include "platform/terminal_question.h"

#include <unistd.h>

#include <string>

#include "platform/interrupted_calls.h"

namespace palverin {
namespace {

constexpr int kInput = 0;
constexpr int kQuestions = 2;

bool isYes(std::string answer) {
  while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\r')) answer.pop_back();
  for (char& c : answer) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return answer == "y" || answer == "yes";
}

}  // namespace

std::optional<bool> askAtTerminal(std::string_view question) {
  if (isatty(kInput) != 1 || isatty(kQuestions) != 1) return std::nullopt;
  for (std::size_t written = 0; written < question.size();) {
    const int n = retried([&] { return static_cast<int>(::write(kQuestions, question.data() + written, question.size() - written)); });
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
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
