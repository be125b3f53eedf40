#pragma once
// The settings of a new installation as the progress dialog first shows them, and the lists it
// offers; the command line has the same defaults and choices.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kDefaultSysOp = "Orrin Valecroft";
inline constexpr std::string_view kDefaultBbsName = "Morrow BBS";
inline constexpr std::string_view kDefaultLocation = "Norhaven";
inline constexpr std::string_view kDefaultInitString = "ATZ|";
inline constexpr std::string_view kDefaultAnswerString = "ATA|";

/// The communication ports are COM1 to COM8.
inline constexpr int kComPortCount = 8;
inline constexpr int kDefaultComPort = 2;

/// "COM" and the port's number.
inline std::string ComPortName(int number) { return "COM" + std::to_string(number); }

inline constexpr std::array<std::string_view, 8> kBaudRates = {"1200",  "2400",  "4800",  "9600",
                                                               "19200", "38400", "57600", "115200"};
/// 19200 baud.
inline constexpr std::size_t kDefaultBaudRate = 4;

/// The items of the dialog's port list, COM1 first.
inline std::vector<std::string> ComPortNames() {
  std::vector<std::string> names;
  for (int port = 1; port <= kComPortCount; ++port) names.push_back(ComPortName(port));
  return names;
}

/// The items of the dialog's rate list, the slowest first.
inline std::vector<std::string> BaudRateNames() { return {kBaudRates.begin(), kBaudRates.end()}; }
