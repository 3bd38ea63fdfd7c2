#pragma once
// Standard output and the console test, for the fatal report and the break ending,
// which write byte by byte past the console.

#include <string_view>

namespace palverin {

class StandardStreams {
 public:
  virtual ~StandardStreams() = default;
  virtual void write(std::string_view bytes) = 0;
  [[nodiscard]] virtual bool inputIsConsole() const = 0;
  [[nodiscard]] virtual bool outputIsConsole() const = 0;
  virtual void pause() = 0;  // the short pause before the key wait for return
};

}  // namespace palverin
