/*
 * Splits a command line into verb, arguments and redirections in one pass from left to right.
 * parseCommandLine skips blanks and looks at one character: a redirection sign leads to
 * readRedirection, anything else to Scanner::word. They share one Scanner whose position only
 * moves forward, so each step resumes where the last stopped.
 */
#include "command/command_parse.h"

#include "files/dos_name.h"

namespace palverin::command {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isRedirection(char c) { return c == '<' || c == '>'; }

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  void skipBlanks() {
    while (position_ < text_.size() && isBlank(text_[position_])) ++position_;
  }
  [[nodiscard]] bool done() const { return position_ >= text_.size(); }
  // Needs done() to be false, as it does no bounds check.
  [[nodiscard]] char peek() const { return text_[position_]; }
  void advance() { ++position_; }

  // The bytes up to a blank, a tab or a redirection sign (and "/" when asked).
  std::string word(bool stopAtSlash) {
    const std::size_t start = position_;
    // A slash in first place is taken into the word, so "SORT/R" gives "SORT", then "/R", and the
    // scan always advances.
    while (!done() && !isBlank(peek()) && !isRedirection(peek()) &&
           !(stopAtSlash && peek() == '/' && position_ > start))
      ++position_;
    return std::string(text_.substr(start, position_ - start));
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// Has just read the sign `sign`; reads the name that follows it.
Result<void> readRedirection(Scanner& scanner, char sign, ParsedCommand& command) {
  bool append = false;
  if (sign == '>' && !scanner.done() && scanner.peek() == '>') {
    append = true;
    scanner.advance();
  }
  scanner.skipBlanks();
  std::string name = scanner.done() ? std::string() : scanner.word(false);
  // Also met when another sign follows, as in ">>>x": the third sign stops the word at once.
  if (name.empty()) return fail(FailureKind::SyntaxError);
  // A repeated redirection replaces the earlier one: ">a >b" keeps b.
  if (sign == '<')
    command.input = std::move(name);
  else
    command.output = OutputRedirection{std::move(name), append};
  return {};
}

}  // namespace

Result<ParsedCommand> parseCommandLine(std::string_view text) {
  ParsedCommand command;
  Scanner scanner(text);
  bool haveVerb = false;
  for (scanner.skipBlanks(); !scanner.done(); scanner.skipBlanks()) {
    if (isRedirection(scanner.peek())) {
      const char sign = scanner.peek();
      scanner.advance();
      PALVERIN_TRY(readRedirection(scanner, sign, command));
      continue;
    }
    std::string word = scanner.word(!haveVerb);
    if (!haveVerb) {
      command.verb = upperCaseLetters(word);
      haveVerb = true;
    } else {
      command.arguments.push_back(std::move(word));
    }
  }
  // The verb is empty when the text holds only blanks or redirections.
  return command;
}

}  // namespace palverin::command
