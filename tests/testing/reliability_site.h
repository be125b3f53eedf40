#pragma once
// What the reliability tests share: a small five-archive release written by the test itself, a
// scratch site with a distribution and a destination, runs of the built program, and snapshots
// of what a run leaves behind.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/dos_lines.h"
#include "testing/message_file.h"
#include "testing/program_runner.h"
#include "testing/test_support.h"
#include "testing/tree_snapshot.h"
#include "testing/tree_state.h"
#include "testing/zip_fixture.h"

namespace reliability {

/// The members of each of the five archives, by archive name.
using Distribution = std::map<std::string, std::vector<ZipMember>>;

/// The main control file, with Areas lines of filler in its last section so that writing it
/// takes several blocks.
inline std::string MainControlFile(int areas) {
  std::vector<std::string> lines = {"; main control file", "[SYSTEM]", "SYSOP Nobody", "BBSNAME None",
                                    "LOCATION Nowhere", "PATH C:\\KELVANE", "[MODEM]", "PORT 1", "BAUDRATE 2400",
                                    "INITSTRING ATZ", "; the modem's reset", "ANSWERSTRING ATA", "[FILES&DIRS]",
                                    "TEMPDIR C:\\TEMP", "LOGFILE x.log", "[AREAS]"};
  for (int i = 0; i < areas; ++i)
    lines.push_back("AREA" + std::to_string(i) + " Message area number " + std::to_string(i) + " ; filler");
  return testing_support::DosLines(lines);
}

inline std::string SystemControlFile() {
  return testing_support::DosLines({"[AREAS]", "OLDAREA 1", "; retired in 1.60", "NEWAREA 2"});
}

/// The update script: an installation of 1.50 gets a new INITSTRING in every MODEM section of
/// kelvane.ctl and loses OLDAREA in system.ctl; one instruction per control file.
inline std::string UpdateScript() {
  return testing_support::DosLines({"V 1.50", "%A kelvane.ctl MODEM INITSTRING", "INITSTRING ATZ&F ; reset first",
                                    "! system.ctl AREAS OLDAREA", "V 1.60", "V 1.61"});
}

/// Text that deflates well, so that a member holding it has data to cut into.
inline std::string ProgramText(const std::string& version, int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "program " + version + " line " + std::to_string(i) + "\r\n";
  return text;
}

/// Release Version (its message files carry "<Version>beta1"). MAIN.EXE is the first member of
/// KBASE.ZIP and the English control file the first of KCTL.ZIP.
inline Distribution Release(const std::string& version, int areas = 40) {
  return {
      {"KBASE.ZIP",
       {{"MAIN.EXE", ProgramText(version, 400)},
        {"ENGLISH.LNG", "en"},
        {"RUSSIAN.LNG", "ru"},
        {"KELVANE.MSG", testing_support::MessageFile(version + "beta1", "messages")},
        {"KELVANE.RUS", testing_support::MessageFile(version + "beta1", "messages")},
        {"AREAS.KEL", "areas"},
        {"KELVANE.UPD", UpdateScript()}}},
      {"KMISC.ZIP",
       {{"MAIN.MN1", "menu en " + version},
        {"MAIN.MN0", "menu ru " + version},
        {"WELCOME.AN1", "welcome en"},
        {"BULLET.TR0", "bullet ru"},
        {"LOGO.ANS", "logo"}}},
      {"KUTIL.ZIP", {{"TOOL.EXE", ProgramText(version, 50)}}},
      {"KDOC.ZIP", {{"GUIDE.DO1", "guide en " + version}, {"GUIDE.DO0", "guide ru " + version}}},
      {"KCTL.ZIP",
       {{"KELVANE.CT1", MainControlFile(areas)}, {"KELVANE.CT0", MainControlFile(areas)},
        {"SYSTEM.CT1", SystemControlFile()}}},
  };
}

inline void WriteDistribution(const std::string& directory, const Distribution& distribution) {
  testing_support::MakeDirs(directory);
  for (const auto& [archive, members] : distribution) testing_support::WriteArchive(directory + testing_support::OnHost("/" + std::string(archive)), members);
}

/// The files of Directory (not below it) whose names end in ".CTL" in any case, with contents.
inline std::map<std::string, std::string> ControlFiles(const std::string& directory) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::is_directory(directory)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (entry.is_regular_file() && upper.ends_with(".CTL"))
      files[name] = testing_support::ReadFile(entry.path().string()).value_or("");
  }
  return files;
}

/// The directories an installation may hold, relative to the destination ("" for itself).
inline const std::vector<std::string> kInstalledDirectories = {
    "",        "MENUS/",   "MENUS/ENGLISH/", "MENUS/RUSSIAN/", "MENUS/GERMAN/", "TXTFILE/", "TXTFILE/ENGLISH/",
    "TXTFILE/RUSSIAN/", "TXTFILE/GERMAN/", "UTIL/", "DOC/", "USERTAG/"};

/// Entries below Destination that lie outside the installed tree's directories, the program's own
/// records aside.
inline std::vector<std::string> StrayEntries(const std::string& destination) {
  std::vector<std::string> stray;
  if (!std::filesystem::exists(destination)) return stray;
  for (const std::string& path : testing_support::InstalledTree(destination)) {
    const bool is_directory = path.ends_with("/");
    const std::string parent =
        std::filesystem::path(is_directory ? path.substr(0, path.size() - 1) : path).parent_path().generic_string();
    const std::string where = parent.empty() ? "" : parent + "/";
    bool known = false;
    for (const std::string& directory : kInstalledDirectories)
      known = known || (is_directory ? path : where) == directory;
    if (!known) stray.push_back(path);
  }
  return stray;
}

/// A scratch directory for one test: distributions and destinations below it; also HOME.
class Site {
 public:
  std::string Sub(const std::string& relative) const { return root_.Sub(relative); }
  const std::string& root() const { return root_.path(); }

  /// Runs Program (SETUP_BINARY, ...) with Args in the site's root.
  testing_support::ProgramResult Run(const std::string& program, const std::vector<std::string>& args) const {
    return testing_support::RunProgram(program, args, root_.path(), root_.path());
  }

  /// The arguments of an unattended run from the distribution Dist into the destination Dest
  /// (both relative to the site).
  std::vector<std::string> UnattendedArgs(const std::string& dist, const std::string& dest, bool upgrade) const {
    std::vector<std::string> args = {"--unattended", "--from", Sub(dist), "--to", Sub(dest)};
    if (upgrade) args.push_back("--upgrade");
    return args;
  }

 private:
  testing_support::ScopedTempDir root_;
};

}  // namespace reliability
