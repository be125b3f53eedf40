/*
 * Reads the system clock once and splits that instant into local calendar fields and milliseconds,
 * which Timestamp prints to the second.
 */
#include "host/clock.h"

#include <chrono>

#ifdef _WIN32
#include "windows/clock.inc"
#else
#include "unix/clock.inc"
#endif

namespace host {

LocalTime LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  LocalTime time;
  time.calendar = LocalCalendar(seconds);
  // Derived from the same reading as the seconds: 12345 ms since the epoch leaves 345.
  time.millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return time;
}

std::string Timestamp(const LocalTime& time) {
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &time.calendar);
  return text;
}

}  // namespace host
