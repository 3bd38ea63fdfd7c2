#pragma once
// A renderer for tests: keeps the last screen shown and counts frames and beeps.

#include <string>

#include "console/renderer.h"

namespace palverin::testing {

class CaptureRenderer final : public Renderer {
 public:
  void changed(const Screen& screen) override {
    last_ = screen;
    ++changes_;
  }
  void present(const Screen& screen) override {
    last_ = screen;
    ++presents_;
  }
  void beep() override { ++beeps_; }

  [[nodiscard]] const Screen& last() const { return last_; }
  [[nodiscard]] int beeps() const { return beeps_; }
  [[nodiscard]] int presents() const { return presents_; }
  [[nodiscard]] int changes() const { return changes_; }

 private:
  Screen last_;
  int beeps_ = 0;
  int presents_ = 0;
  int changes_ = 0;
};

// The character codes of one screen row, trailing blanks removed.
inline std::string rowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= Screen::kColumns; ++column)
    text.push_back(static_cast<char>(screen.at(row, column).code));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Every row, trailing blanks removed, joined with "\n" (trailing empty rows dropped).
inline std::string screenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) text += rowText(screen, row) + "\n";
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

}  // namespace palverin::testing
