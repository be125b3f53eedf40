#pragma once

#include <span>
#include <string_view>

/// The extensions an upgrade replaces, tested in order.
using UpgradeList = std::span<const std::string_view>;

inline constexpr std::string_view kStandardUpgradeListItems[] = {"EXE", "DOC", "OVR", "FAQ", "MSG",
                                                                 "RES", "RUS", "GER", "ENG"};
/// The registered delivery also replaces the REG documents.
inline constexpr std::string_view kRegUpgradeListItems[] = {"EXE", "DOC", "OVR", "FAQ", "REG",
                                                            "MSG", "RES", "RUS", "GER", "ENG"};

inline constexpr UpgradeList kStandardUpgradeList{kStandardUpgradeListItems};
inline constexpr UpgradeList kRegUpgradeList{kRegUpgradeListItems};
