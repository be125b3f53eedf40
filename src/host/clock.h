#pragma once
// The local date and time, and the one timestamp the logs and the run history write.

#include <ctime>
#include <string>

namespace host {

struct LocalTime {
  std::tm calendar{};  ///< the date and the time to the second, in the local time zone
  int millisecond = 0;
};

/// Now, in the local time zone.
LocalTime LocalNow();

/// "YYYY-MM-DD HH:MM:SS" of Time.
std::string Timestamp(const LocalTime& time);

/// Reads the local time zone once for the whole run, where the host would read it again at every
/// conversion (libzip converts every member's DOS time).
void KeepTimeZone();

}  // namespace host
