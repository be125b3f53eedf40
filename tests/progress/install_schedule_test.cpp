#include "progress/install_schedule.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "host/file_system.h"
#include "zip/zip_archive.h"
#include "testing/test_support.h"

namespace {

using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::RecordingRunView;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

// What the unpack function saw during one call. The defaulted comparison covers all four fields,
// so whole sequences can be compared at once.
struct Call {
  InstallStage stage;
  int language;
  std::string directory;  // relative to DestDir
  std::string archive;
  bool operator==(const Call&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Call.
void PrintTo(const Call& c, std::ostream* os) {
  *os << "{" << c.stage << ", " << c.language << ", \"" << c.directory << "\", " << c.archive << "}";
}

class InstallScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(dest_);
    MakeDirs(source_);
    state_.DestDir = dest_;
    state_.SourceDir = source_;
    ASSERT_TRUE(host::ChangeDirectory(dest_));
  }

  // The target is handed over and is also the current directory.
  UnpackArchiveFn Recorder() {
    return [this](std::string_view archive, const std::string& target) {
      EXPECT_EQ(host::CurrentDirectory(), target);
      const std::string directory = target == dest_ ? "" : target.substr(dest_.size() + 1);
      calls_.push_back({state_.Stage, state_.StageLanguage, directory, std::string(archive)});
    };
  }

  void UseLanguages(bool english, bool russian, bool german) {
    state_.UseEnglish = english;
    state_.UseRussian = russian;
    state_.UseGerman = german;
  }

  ScopedTempDir dir_;
  const std::string dest_ = dir_.Sub("KELVANE");
  const std::string source_ = dir_.Sub("DIST");
  InstallState state_;
  RecordingRunView view_;
  std::vector<Call> calls_;
};

TEST_F(InstallScheduleTest, RunsTheStepsOfTheChosenLanguagesInOrder) {
  struct Case {
    const char* what;
    bool english, russian, german;
    int doc_language;
    std::vector<Call> calls;
    Strings tree;
  } cases[] = {
      {"all three", true, true, true, kRussian,
       {{stBase, kEnglish, "", "KBASE.ZIP"},
        {stMenus, kRussian, "MENUS/RUSSIAN", "KMISC.ZIP"},
        {stMenus, kEnglish, "MENUS/ENGLISH", "KMISC.ZIP"},
        {stMenus, kGerman, "MENUS/GERMAN", "KMISC.ZIP"},
        {stCommonText, kGerman, "TXTFILE", "KMISC.ZIP"},
        {stLangText, kRussian, "TXTFILE/RUSSIAN", "KMISC.ZIP"},
        {stLangText, kEnglish, "TXTFILE/ENGLISH", "KMISC.ZIP"},
        {stLangText, kGerman, "TXTFILE/GERMAN", "KMISC.ZIP"},
        {stUtil, kGerman, "UTIL", "KUTIL.ZIP"},
        {stDoc, kRussian, "DOC", "KDOC.ZIP"},
        {stControl, kRussian, "", "KCTL.ZIP"}},
       {"DOC/", "MENUS/", "MENUS/ENGLISH/", "MENUS/GERMAN/", "MENUS/RUSSIAN/", "TXTFILE/", "TXTFILE/ENGLISH/",
        "TXTFILE/GERMAN/", "TXTFILE/RUSSIAN/", "USERTAG/", "UTIL/"}},
      {"German alone", false, false, true, kEnglish,
       {{stBase, kEnglish, "", "KBASE.ZIP"},
        {stMenus, kGerman, "MENUS/GERMAN", "KMISC.ZIP"},
        {stCommonText, kGerman, "TXTFILE", "KMISC.ZIP"},
        {stLangText, kGerman, "TXTFILE/GERMAN", "KMISC.ZIP"},
        {stUtil, kGerman, "UTIL", "KUTIL.ZIP"},
        {stDoc, kEnglish, "DOC", "KDOC.ZIP"},
        {stControl, kEnglish, "", "KCTL.ZIP"}},
       {"DOC/", "MENUS/", "MENUS/GERMAN/", "TXTFILE/", "TXTFILE/GERMAN/", "USERTAG/", "UTIL/"}},
      {"English and Russian", true, true, false, kEnglish,
       {{stBase, kEnglish, "", "KBASE.ZIP"},
        {stMenus, kRussian, "MENUS/RUSSIAN", "KMISC.ZIP"},
        {stMenus, kEnglish, "MENUS/ENGLISH", "KMISC.ZIP"},
        {stCommonText, kEnglish, "TXTFILE", "KMISC.ZIP"},
        {stLangText, kRussian, "TXTFILE/RUSSIAN", "KMISC.ZIP"},
        {stLangText, kEnglish, "TXTFILE/ENGLISH", "KMISC.ZIP"},
        {stUtil, kEnglish, "UTIL", "KUTIL.ZIP"},
        {stDoc, kEnglish, "DOC", "KDOC.ZIP"},
        {stControl, kEnglish, "", "KCTL.ZIP"}},
       {"DOC/", "MENUS/", "MENUS/ENGLISH/", "MENUS/RUSSIAN/", "TXTFILE/", "TXTFILE/ENGLISH/", "TXTFILE/RUSSIAN/",
        "USERTAG/", "UTIL/"}},
      {"Russian alone", false, true, false, kRussian,
       {{stBase, kEnglish, "", "KBASE.ZIP"},
        {stMenus, kRussian, "MENUS/RUSSIAN", "KMISC.ZIP"},
        {stCommonText, kRussian, "TXTFILE", "KMISC.ZIP"},
        {stLangText, kRussian, "TXTFILE/RUSSIAN", "KMISC.ZIP"},
        {stUtil, kRussian, "UTIL", "KUTIL.ZIP"},
        {stDoc, kRussian, "DOC", "KDOC.ZIP"},
        {stControl, kRussian, "", "KCTL.ZIP"}},
       {"DOC/", "MENUS/", "MENUS/RUSSIAN/", "TXTFILE/", "TXTFILE/RUSSIAN/", "USERTAG/", "UTIL/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::ChangeDirectory(dir_.path());  // Windows removes no directory that is current
    std::filesystem::remove_all(dest_);
    MakeDirs(dest_);
    ASSERT_TRUE(host::ChangeDirectory(dest_));
    calls_.clear();
    state_ = InstallState{};
    state_.DestDir = dest_;
    state_.SourceDir = source_;
    state_.DocLanguage = c.doc_language;
    UseLanguages(c.english, c.russian, c.german);
    RunInstallSchedule(Recorder(), state_, view_);
    std::vector<Call> expected = c.calls;
    for (Call& call : expected) call.directory = testing_support::OnHost(call.directory);
    EXPECT_EQ(calls_, expected);
    EXPECT_EQ(ListTree(dest_), c.tree);
    EXPECT_EQ(host::CurrentDirectory(), source_);
    EXPECT_TRUE(view_.log.empty());
  }
}

TEST_F(InstallScheduleTest, HandsOverEachTargetAsTheCurrentDirectoryShowsIt) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links take a privilege on Windows, and wine makes none that std::filesystem can";
#else
  // A destination typed in another case, through a link: the targets are the directories found.
  std::filesystem::create_directory_symlink(dest_, dir_.Sub("Board"));
  state_.DestDir = dir_.Sub("BOARD");
  UseLanguages(false, false, true);
  RunInstallSchedule(Recorder(), state_, view_);
  Strings directories;
  for (const Call& call : calls_) directories.push_back(call.directory);
  EXPECT_EQ(directories, (Strings{"", "MENUS/GERMAN", "TXTFILE", "TXTFILE/GERMAN", "UTIL", "DOC", ""}));
#endif
}

TEST_F(InstallScheduleTest, LeavesExistingDirectoriesAlone) {
  MakeDirs(dest_ + testing_support::OnHost("/DOC"));
  WriteFile(dest_ + testing_support::OnHost("/DOC/GUIDE.DOC"), "old guide");
  UseLanguages(false, false, true);
  RunInstallSchedule([](std::string_view, const std::string&) {}, state_, view_);
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/DOC/GUIDE.DOC")), "old guide");
}

TEST_F(InstallScheduleTest, SkipsAStepWhoseDirectoryCannotBeEntered) {
  WriteFile(dest_ + testing_support::OnHost("/MENUS"), "a file where a directory belongs");
  UseLanguages(true, false, true);
  RunInstallSchedule(Recorder(), state_, view_);
  // Shown, so that the run that goes on counts them as warnings.
  EXPECT_EQ(view_.messages, (Strings{"Skipped KMISC.ZIP: cannot enter " + dest_ + testing_support::OnHost("/MENUS/ENGLISH"),
                                     "Skipped KMISC.ZIP: cannot enter " + dest_ + testing_support::OnHost("/MENUS/GERMAN")}));
  ASSERT_EQ(calls_.size(), 7u);
  EXPECT_EQ(calls_[1], (Call{stCommonText, kGerman, "TXTFILE", "KMISC.ZIP"}));
}

TEST_F(InstallScheduleTest, AnArchiveErrorEndsTheSchedule) {
  state_.MsgLanguage = kRussian;
  WriteFile(dest_ + testing_support::OnHost("/kelvane.msg"), "english");
  WriteFile(dest_ + testing_support::OnHost("/kelvane.rus"), "russian");
  auto record = Recorder();
  EXPECT_THROW(RunInstallSchedule(
                   [&](std::string_view archive, const std::string& target) {
                     record(archive, target);
                     if (archive == "KUTIL.ZIP") throw ZipError(std::string(kError3ReadingZip));
                   },
                   state_, view_),
               ZipError);
  EXPECT_EQ(calls_.back().archive, "KUTIL.ZIP");
  EXPECT_EQ(host::CurrentDirectory(), dest_ + testing_support::OnHost("/UTIL"));
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/kelvane.msg")), "english");
}

TEST_F(InstallScheduleTest, ChoosesTheMessageFileOfTheProgramLanguage) {
  struct Case {
    int language;
    Strings present;
    std::string message_file;
  } cases[] = {
      {kEnglish, {"kelvane.msg", "kelvane.rus", "kelvane.ger"}, "msg"},
      {kRussian, {"kelvane.msg", "kelvane.rus", "kelvane.ger"}, "rus"},
      {kGerman, {"kelvane.msg", "kelvane.rus", "kelvane.ger"}, "ger"},
      {kGerman, {"kelvane.msg", "kelvane.rus"}, "msg"},
      {kRussian, {"kelvane.rus"}, "rus"},
      {7, {"kelvane.msg", "kelvane.rus", "kelvane.ger"}, "msg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    host::ChangeDirectory(dir_.path());  // Windows removes no directory that is current
    std::filesystem::remove_all(dest_);
    MakeDirs(dest_);
    for (const std::string& name : c.present) WriteFile(dest_ + testing_support::OnHost("/" + std::string(name)), name.substr(8));
    state_.MsgLanguage = c.language;
    ChooseMessageFile(state_);
    EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/kelvane.msg")), c.message_file);
    for (const std::string& name : c.present) EXPECT_TRUE(host::Exists(dest_ + testing_support::OnHost("/" + std::string(name)))) << name;
  }
}

}  // namespace
