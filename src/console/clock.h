#pragma once
// Today's date from the host.

namespace palverin {

struct Date {
  int year = 1980;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual Date today() const = 0;
};

}  // namespace palverin
