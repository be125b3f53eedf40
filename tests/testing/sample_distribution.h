#pragma once
// A small five-archive distribution with one member of each kind the installer sorts, and the
// installation it should give.

#include <string>
#include <vector>

#include "testing/dos_lines.h"
#include "testing/message_file.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

namespace testing_support {

/// The control file of the sample, in the language Name.
inline std::string SampleControlFile(const std::string& language) {
  return DosLines({"; " + language, "[SYSTEM]", "SYSOP Nobody", "BBSNAME None", "LOCATION Nowhere", "PATH C:\\KELVANE",
                   "[MODEM]", "PORT 1", "BAUDRATE 2400", "INITSTRING ATZ", "ANSWERSTRING ATA", "[FILES&DIRS]",
                   "TEMPDIR C:\\TEMP", "LOGFILE x.log"});
}

/// The update script of the sample: boards of 1.50 get OLDKEY, boards of 1.60 get NODES.
inline std::string SampleUpdateScript() {
  return DosLines({"V 1.50", "+ kelvane.ctl SYSTEM OLDKEY", "OLDKEY 1", "V 1.60", "+ kelvane.ctl SYSTEM NODES",
                   "NODES 4"});
}

/// Writes KBASE.ZIP, KMISC.ZIP, KUTIL.ZIP, KDOC.ZIP and KCTL.ZIP (release 1.61) into Directory.
inline void WriteSampleDistribution(const std::string& directory) {
  WriteArchive(directory + testing_support::OnHost("/KBASE.ZIP"),
               {{"MAIN.EXE", "main 1.61"},
                {"USERS.DAT", "users 1.61"},
                {"ENGLISH.LNG", "en"},
                {"RUSSIAN.LNG", "ru"},
                {"GERMAN.LNG", "de"},
                {"KELVANE.MSG", MessageFile("1.61beta4", "english messages")},
                {"KELVANE.RUS", MessageFile("1.61beta4", "russian messages")},
                {"KELVANE.GER", MessageFile("1.61beta4", "german messages")},
                {"AREAS.KEL", "areas"},
                {"KELVANE.UPD", SampleUpdateScript()}});
  WriteArchive(directory + testing_support::OnHost("/KMISC.ZIP"),
               {{"MAIN.MN0", "menu ru"},
                {"MAIN.MN1", "menu en"},
                {"MAIN.MN2", "menu de"},
                {"WELCOME.AN0", "welcome ru"},
                {"WELCOME.AN1", "welcome en"},
                {"WELCOME.AN2", "welcome de"},
                {"BULLET.TR0", "bullet ru"},
                {"BULLET.TR1", "bullet en"},
                {"BULLET.TR2", "bullet de"},
                {"LOGO.ANS", "logo"},
                {"LOGO.TXT", "not installed"}});
  WriteArchive(directory + testing_support::OnHost("/KUTIL.ZIP"), {{"TOOL.EXE", "tool"}});
  WriteArchive(directory + testing_support::OnHost("/KDOC.ZIP"),
               {{"GUIDE.DO0", "guide ru"}, {"GUIDE.DO1", "guide en"}, {"GUIDE.DO2", "guide de"}, {"README.TXT", "x"}});
  WriteArchive(directory + testing_support::OnHost("/KCTL.ZIP"), {{"KELVANE.CT0", SampleControlFile("russian")},
                                         {"KELVANE.CT1", SampleControlFile("english")},
                                         {"KELVANE.CT2", SampleControlFile("german")}});
}

}  // namespace testing_support
