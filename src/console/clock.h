#pragma once
// Today's date, and the time of day, from the host.

namespace palverin {

struct Date {
  int year = 1980;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

struct LocalTime {
  Date date;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int utcOffsetMinutes = 0;  // east of UTC
};

class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual Date today() const = 0;
  // The local date and time of day; a clock that knows only the date gives midnight.
  [[nodiscard]] virtual LocalTime now() const { return LocalTime{.date = today()}; }
};

}  // namespace palverin
