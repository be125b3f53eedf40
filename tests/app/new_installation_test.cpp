// New installations through `setup --unattended` on the demo distribution.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "controlfiles/dos_text.h"
#include "demo/demo_distribution.h"
#include "host/text_encoding.h"

namespace {

using app_testing::DemoSite;
using app_testing::Lines;
using testing::StartsWith;
using testing_support::ListTree;
using testing_support::ReadFile;

// The setup program is run on the demo distribution, and everything it leaves is compared with
// lists built here: the tree, the content of each placed file, the control file line by line, and
// the log. PlacedFiles turns the languages of a case into expected files, and ExpectedTree adds
// the directories and the two files that are not plain copies of a member. Cases supplies the
// option sets for the parameterized test. A separate test runs the installation with its output
// going to a broken pipe.
struct UserLanguage {
  char digit;
  std::string directory;
};

// One expected file, whose content must equal the named member of the named archive. The path uses
// forward slashes, and OnHost adapts it when the file is read.
struct Placed {
  std::string path;  ///< below the destination
  std::string archive;
  std::string member;
};

// What a new installation places: all of KBASE but the update script and the language files of
// languages not chosen, the menus and texts of each user language, the three logos, the utilities,
// and the documents and control files of the documentation language.
std::vector<Placed> PlacedFiles(const std::vector<UserLanguage>& user_languages, char doc_digit,
                                const std::string& message_member) {
  // The digit is the last letter of a member's extension: with '1' the document KELVANE.DO1 is
  // placed as DOC/KELVANE.DOC.
  const std::string doc(1, doc_digit);
  // KELVANE.CTL is not in this list because the run changes its content, so it cannot be compared
  // with its member. ExpectedTree adds its name, and the test checks its lines separately.
  std::vector<Placed> files = {
      {"KELVANE.EXE", "KBASE.ZIP", "KELVANE.EXE"},    {"KELVANE.OVR", "KBASE.ZIP", "KELVANE.OVR"},
      {"KELVANE.RES", "KBASE.ZIP", "KELVANE.RES"},    {"kelvane.msg", "KBASE.ZIP", message_member},
      {"kelvane.rus", "KBASE.ZIP", "kelvane.rus"},    {"kelvane.ger", "KBASE.ZIP", "kelvane.ger"},
      {"EVENTS.KEL", "KBASE.ZIP", "EVENTS.KEL"},      {"DOORS.KEL", "KBASE.ZIP", "DOORS.KEL"},
      {"USERS.DAT", "KBASE.ZIP", "USERS.DAT"},        {"TXTFILE/LOGO.ANS", "KMISC.ZIP", "LOGO.ANS"},
      {"TXTFILE/LOGO.ASC", "KMISC.ZIP", "LOGO.ASC"},  {"TXTFILE/LOGO.AVT", "KMISC.ZIP", "LOGO.AVT"},
      {"UTIL/KPACK.EXE", "KUTIL.ZIP", "KPACK.EXE"},   {"UTIL/KUSERS.EXE", "KUTIL.ZIP", "KUSERS.EXE"},
      {"UTIL/KUSERS.OVR", "KUTIL.ZIP", "KUSERS.OVR"}, {"UTIL/UTILS.TXT", "KUTIL.ZIP", "UTILS.TXT"},
      {"DOC/KELVANE.DOC", "KDOC.ZIP", "KELVANE.DO" + doc},
      {"DOC/KELVANE.FAQ", "KDOC.ZIP", "KELVANE.FA" + doc},
      {"DOC/ORDER.REG", "KDOC.ZIP", "ORDER.RE" + doc},
      {"AREAS.CTL", "KCTL.ZIP", "AREAS.CT" + doc},
      {"NETMAIL.CTL", "KCTL.ZIP", "NETMAIL.CT" + doc},
  };
  // Every user language adds seven files. For {'2', "GERMAN"} the member MAIN.MN2 becomes
  // MENUS/GERMAN/MAIN.MNU.
  for (const UserLanguage& language : user_languages) {
    const std::string d(1, language.digit);
    const std::string menus = "MENUS/" + language.directory + "/";
    const std::string texts = "TXTFILE/" + language.directory + "/";
    files.push_back({language.directory + ".LNG", "KBASE.ZIP", language.directory + ".LNG"});
    files.push_back({menus + "MAIN.MNU", "KMISC.ZIP", "MAIN.MN" + d});
    files.push_back({menus + "FILES.MNU", "KMISC.ZIP", "FILES.MN" + d});
    files.push_back({texts + "WELCOME.ANS", "KMISC.ZIP", "WELCOME.AN" + d});
    files.push_back({texts + "WELCOME.ASC", "KMISC.ZIP", "WELCOME.AS" + d});
    files.push_back({texts + "WELCOME.AVT", "KMISC.ZIP", "WELCOME.AV" + d});
    files.push_back({texts + "PROMPTS.TRS", "KMISC.ZIP", "PROMPTS.TR" + d});
  }
  return files;
}

// Directories are entries of their own and end in a slash. USERTAG/ is expected although no placed
// file lies in it.
std::vector<std::string> ExpectedTree(const std::vector<Placed>& placed, const std::vector<UserLanguage>& user_languages) {
  std::vector<std::string> tree = {"DOC/", "KELVANE.CTL", "MENUS/", "TXTFILE/", "USERTAG/", "UTIL/", "setup.sel"};
  for (const Placed& file : placed) tree.push_back(file.path);
  for (const UserLanguage& language : user_languages) {
    tree.push_back("MENUS/" + language.directory + "/");
    tree.push_back("TXTFILE/" + language.directory + "/");
  }
  // The lists are compared element by element, so the order matters as much as the names.
  std::sort(tree.begin(), tree.end());
  return tree;
}

// The value of a key line "KEY value ; comment", without the spaces before the comment.
std::string ValueOf(const std::string& line, const std::string& key) {
  // For "PORT 8   ; x" and the key PORT the semicolon is at 9, so four characters from position 5
  // are taken, "8   ", and trimmed to "8". The line must be at least as long as the key and one
  // space, or substr throws.
  const std::size_t semicolon = line.find(';');
  std::string value = line.substr(key.size() + 1, semicolon == std::string::npos ? std::string::npos
                                                                                 : semicolon - key.size() - 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// One run and what it must leave. The digits and directory names in user_languages and doc_digit
// have to agree with the language options, as nothing derives one from the other.
struct NewInstallationCase {
  std::string name;
  std::vector<std::string> options;
  std::string run_in;  ///< working directory below the scratch directory ("" for the scratch directory)
  std::vector<UserLanguage> user_languages;
  char doc_digit;
  std::string message_member;
  std::map<std::string, std::string> settings;  ///< key -> value expected in KELVANE.CTL (CP866)
  std::string record;  ///< the recorded languages
};

// GoogleTest finds this overload by the argument's type and shows the case's name in its messages.
void PrintTo(const NewInstallationCase& c, std::ostream* os) { *os << c.name; }

// Spaces and the hyphen count among the 40. In code page 866 each takes one byte, so cutting the
// converted text at 36 bytes drops exactly the last four letters; a cut of the UTF-8 text would
// fall elsewhere.
const std::string kLongCyrillicSysop = "Эльвира Ковалевская-Добронравова Младшая";  // 40 letters

// Each of the seven settings is given in one case and left out in the other, so both the option
// and the value used without it are checked. The second case runs inside the distribution without
// --from and writes its destination as --to=../inst. Languages are named by code and by word, in
// mixed case.
std::vector<NewInstallationCase> Cases() {
  return {
      {"EnglishGermanUsersGermanMessages",
       {"--unattended", "--from", "dist", "--to", "inst", "--user-langs", "en,German", "--msg-lang", "DE",
        "--doc-lang", "english", "--sysop", kLongCyrillicSysop, "--port", "8", "--baud", "115200", "--log",
        "run.log"},
       "",
       {{'1', "ENGLISH"}, {'2', "GERMAN"}},
       '1',
       "kelvane.ger",
       {{"SYSOP", Utf8ToCp866(kLongCyrillicSysop).substr(0, 36)},
        {"BBSNAME", "Morrow BBS"},
        {"LOCATION", "Norhaven"},
        {"PORT", "8"},
        {"BAUDRATE", "115200"},
        {"INITSTRING", "ATZ|"},
        {"ANSWERSTRING", "ATA|"}},
       "doc=english\nmsg=german\nusers=english,german\n"},
      {"RussianUsersRussianMessagesFromTheCurrentDirectory",
       {"--unattended", "--to=../inst", "--user-langs", "RU", "--msg-lang", "ru", "--doc-lang", "Russian",
        "--bbs-name", "Станция Морроу", "--location", "A location far longer than thirty-six letters",
        "--init-string", "AT&F|", "--answer-string", "ATS0=1|"},
       "dist",
       {{'0', "RUSSIAN"}},
       '0',
       "kelvane.rus",
       {{"SYSOP", "Orrin Valecroft"},
        {"BBSNAME", Utf8ToCp866("Станция Морроу")},
        {"LOCATION", "A location far longer than thirty-si"},
        {"PORT", "2"},
        {"BAUDRATE", "19200"},
        {"INITSTRING", "AT&F|"},
        {"ANSWERSTRING", "ATS0=1|"}},
       "doc=russian\nmsg=russian\nusers=russian\n"},
  };
}

class NewInstallationTest : public testing::TestWithParam<NewInstallationCase> {};

TEST_P(NewInstallationTest, PlacesTheTreeAndWritesTheSettings) {
  const NewInstallationCase& c = GetParam();
  DemoSite site;
  const std::string dest = site.Sub("inst");
  const auto result = site.Run(SETUP_BINARY, c.options, c.run_in);
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // The values cut at 36 characters are warned about before the run; nothing else is said.
  const std::vector<std::string> said = app_testing::Lines(result.err);
  for (const std::string& line : said)
    EXPECT_TRUE(line.starts_with("Warning: ") && line.find("longer than the 36 characters stored") != std::string::npos)
        << line;

  const std::vector<Placed> placed = PlacedFiles(c.user_languages, c.doc_digit, c.message_member);
  EXPECT_EQ(testing_support::InstalledTree(dest), ExpectedTree(placed, c.user_languages));
  EXPECT_EQ(ReadFile(dest + testing_support::OnHost("/setup.sel")), c.record);
  const auto distribution = DemoDistribution("1.61");
  for (const Placed& file : placed)
    EXPECT_EQ(ReadFile(dest + testing_support::OnHost("/" + std::string(file.path))), DemoMember(distribution, file.archive, file.member)) << file.path;

  // The shipped control file, with two stamp lines on top and the ten keys set; comments stay.
  auto settings = c.settings;
  // insert leaves keys of the case alone. Its seven settings and these three make the ten counted
  // below.
  settings.insert({{"PATH", dest}, {"TEMPDIR", "C:\\"}, {"LOGFILE", "kelvane.log"}});
  const auto written = SplitDosLines(*ReadFile(dest + testing_support::OnHost("/KELVANE.CTL")));
  const auto shipped = SplitDosLines(DemoMember(distribution, "KCTL.ZIP", std::string("KELVANE.CT") + c.doc_digit));
  // Fatal on a mismatch, because the loop reads written[i + 2] for every shipped line.
  ASSERT_EQ(written.size(), shipped.size() + 2);
  EXPECT_THAT(written[0], StartsWith("; == This config file was modified by Kelvane install program "));
  EXPECT_EQ(written[1], ";");
  int keys_set = 0;
  for (std::size_t i = 0; i < shipped.size(); ++i) {
    const std::string& line = written[i + 2];
    // A line without a space gives find's npos, and the whole line becomes the key. It then
    // matches no setting and must be unchanged.
    const std::string key = shipped[i].substr(0, shipped[i].find(' '));
    const auto setting = settings.find(key);
    if (setting == settings.end()) {
      EXPECT_EQ(line, shipped[i]);
      continue;
    }
    ++keys_set;
    EXPECT_THAT(line, StartsWith(key + " ")) << line;
    EXPECT_EQ(ValueOf(line, key), setting->second) << line;
    // The spacing before the comment may change with the length of the value, so only the text
    // from the semicolon on is compared. A set line without a semicolon would make substr throw.
    EXPECT_EQ(line.substr(line.find(';')), shipped[i].substr(shipped[i].find(';'))) << line;
  }
  // The loop starts from the shipped lines, so a setting whose key is not among them would
  // otherwise go unnoticed.
  EXPECT_EQ(keys_set, 10);

  // The run log: its frame, and one line for every file placed.
  const auto log = Lines(result.out);
  // The first line and the last four are checked next. Five lines keep them apart and make end() -
  // 4 valid.
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log.front(), "Installation started.");
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
            (std::vector<std::string>{"Unpack finished.", "Updating CTL files ...", "Installation completed.",
                                      "Have a nice BBSing with Kelvane!"}));
  std::vector<std::string> placed_lines;
  std::copy_if(log.begin(), log.end(), std::back_inserter(placed_lines),
               [&](const std::string& line) { return line.starts_with(dest + testing_support::OnHost("/")); });
  std::vector<std::string> expected_lines;
  // Built from the tree on disk, so KELVANE.CTL needs a log line too, while directories and
  // setup.sel must not have one.
  for (const std::string& path : testing_support::InstalledTree(dest))
    if (!path.ends_with("/") && path != "setup.sel") expected_lines.push_back(dest + testing_support::OnHost("/" + std::string(path)));
  // The log follows the order of the run. The expected lines keep the order of InstalledTree,
  // which was compared with a sorted list above.
  std::sort(placed_lines.begin(), placed_lines.end());
  EXPECT_EQ(placed_lines, expected_lines);

  EXPECT_EQ(testing_support::TempDirsLeftIn(site.Sub("dist")), std::vector<std::string>{});
  if (std::find(c.options.begin(), c.options.end(), "--log") != c.options.end()) {
    // The file has the run's header line and the warnings said before the run, then the log.
    const std::string file = ReadFile(site.Sub("run.log")).value_or("");
    std::string before_run = "=== ";
    for (const std::string& line : said) before_run += line + "\n";
    EXPECT_TRUE(file.starts_with("=== ")) << file;
    // Of the header line only the opening "=== " is checked. substr(4) takes that mark off again,
    // leaving the warnings, one to a line, followed by the same text as standard output.
    EXPECT_EQ(file.substr(file.find('\n') + 1), before_run.substr(4) + result.out);
  }
}

// On POSIX, writing to a pipe without a reader raises SIGPIPE, which ends a process by default, so
// the program has to survive that as well as the failed writes.
TEST(NewInstallationLogTest, AReaderOfTheLogThatGoesAwayDoesNotStopTheInstallation) {
  DemoSite site;
  const auto result = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "inst"}, "",
                               testing_support::ProgramOutput::kBrokenPipe);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  const auto control_file = SplitDosLines(*ReadFile(site.Sub("inst/KELVANE.CTL")));
  // The settings are written after unpacking, so this line shows that the run went on to its late
  // steps.
  EXPECT_THAT(control_file, testing::Contains(StartsWith("SYSOP Orrin Valecroft ")));
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Unattended, NewInstallationTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
