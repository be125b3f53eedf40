#pragma once
// The upgrade's update script: version-keyed instructions that delete, replace and add key
// lines in the control files of the current directory.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controlfiles/update_script_watch.h"

/// Carries out the instructions of the script from the line of Version on (from the version line
/// before it for an alpha release), then deletes the script. All instructions of the run for one
/// control file are applied together and the file is replaced once, through "install.tmp", after
/// the script has been read. An empty Version runs the whole script. A missing script does nothing; one that
/// cannot be read is kept and nothing is changed. An instruction whose control-file name is not a
/// plain file name (or is empty), names one of the setup program's own files, or names a file that
/// is not DOS text (a NUL byte in it) is passed over: a line through LogLine and the same text
/// through Warn (may be empty), and the rest of the script is applied. A control file that cannot be
/// rewritten stays exactly as it was. Each failure is a line through LogLine (may be empty); the
/// result is false when any happened. Pump (may be empty) lets pending window events run after
/// each instruction (with its block) and after each other line of the script that is carried out
/// from; the last of them comes before the first control file is written. Watch (may be null) is told of each replacement,
/// before and after, and of each instruction not applied.
bool RunUpdateScript(std::string_view script_name, std::string_view version, bool prev_version_is_alpha,
                     const std::function<void(std::string_view)>& log_line, const std::function<void()>& pump = {},
                     const UpdateScriptWatch* watch = nullptr, const std::function<void(std::string_view)>& warn = {});

/// True when RunUpdateScript, run for an installation of Version (an alpha release when
/// PrevVersionIsAlpha) on a script holding ScriptText, finds the version line it starts from
/// (or, for an empty version, starts at the top); false when it would apply no instruction for
/// want of that line. Versions receives the version named by each version line, in order.
bool UpdateScriptCarries(std::string_view script_text, std::string_view version, bool prev_version_is_alpha,
                         std::vector<std::string>& versions);

/// The control files (as the script names them, each once ignoring case) that the instructions
/// RunUpdateScript carries out for an installation of Version would rewrite; instructions whose
/// file name is not a plain one or names a file of the program's own are left out, as the run
/// passes them over.
std::vector<std::string> ControlFilesChanged(std::string_view script_text, std::string_view version,
                                             bool prev_version_is_alpha);

/// The index of the first line of ScriptText (its DOS lines, counted from 0) that RunUpdateScript
/// carries out for an installation of Version: the line after the version line it starts from, 0
/// for an empty version; nullopt when no version line carries the version.
std::optional<std::size_t> UpdateStartLine(std::string_view script_text, std::string_view version,
                                           bool prev_version_is_alpha);

/// True when Line ends the block of an add or replace: an instruction or a version line starts
/// in its first column.
bool EndsUpdateBlock(std::string_view line);
