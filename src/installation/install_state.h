#pragma once
// The installer's state for one program run.

#include <cstdint>

#include "support/bounded_string.h"

enum Language : int { kRussian = 0, kEnglish = 1, kGerman = 2 };

/// The digit that marks a language's members as the last character of their extension.
inline constexpr char kLanguageDigits[] = "012";

enum InstallStage : int {
  stMenus = 0,
  stLangText = 1,
  stBase = 2,
  stCommonText = 3,
  stUtil = 4,
  stDoc = 5,
  stControl = 6,
};

struct InstallState {
  BoundedString<80> DestDir;
  BoundedString<80> SourceDir;
  bool Upgrade = false;
  int DocLanguage = kEnglish;
  int MsgLanguage = kEnglish;
  bool UseEnglish = true;
  bool UseRussian = true;
  bool UseGerman = true;
  Text PrevVersion;
  /// Whether the installation being upgraded is an alpha release (set with PrevVersion).
  bool PrevVersionIsAlpha = false;
  Text TempDir;
  /// True once this run created TempDir; only then may the cancel path clear it.
  bool TempDirCreated = false;
  BoundedString<36> SysOpName;
  BoundedString<36> Location;
  BoundedString<36> BbsName;
  BoundedString<36> AnswerString;
  BoundedString<36> InitString;
  BoundedString<1> Port;
  std::int32_t BaudRate = 0;
  /// Messages the run has shown so far; a run that completes after any completed with warnings.
  int Warnings = 0;
  InstallStage Stage = stBase;
  int StageLanguage = kEnglish;
};
