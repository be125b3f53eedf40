// Extracting the next archive while the current one is placed: the schedule names the right next
// extraction at every step, a job is taken only when it is the one asked for, and whatever an
// unused or failed job extracted is removed.

#include "progress/extraction_ahead.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "progress/install_schedule.h"
#include "progress/member_filter.h"
#include "progress/temp_dir.h"
#include "support/text_utils.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

namespace {

using testing_support::MakeDirs;
using testing_support::ScopedTempDir;
using testing_support::WriteArchive;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

TEST(NextScheduledExtractionTest, NamesTheExtractionOfTheStepThatRunsNext) {
  const struct {
    bool english, russian, german;
    int doc_language;
  } kLanguageSets[] = {{true, true, true, kEnglish}, {true, false, false, kRussian}, {false, true, true, kEnglish}};
  for (const auto& languages : kLanguageSets) {
    SCOPED_TRACE(testing::Message() << languages.english << languages.russian << languages.german);
    ScopedTempDir dir;
    InstallState state;
    state.SourceDir = dir.Sub("DIST");
    state.DestDir = dir.Sub("KELVANE");
    MakeDirs(state.DestDir.str());
    state.UseEnglish = languages.english;
    state.UseRussian = languages.russian;
    state.UseGerman = languages.german;
    state.DocLanguage = languages.doc_language;
    // What each step extracts, and what the schedule said beforehand would come next.
    std::vector<ScheduledExtraction> extracted;
    std::vector<std::optional<ScheduledExtraction>> announced;
    testing_support::RecordingRunView view;
    RunInstallSchedule(
        [&](std::string_view archive, const std::string&) {
          extracted.push_back({archive, StageSpecifications(state.Stage, state.StageLanguage)});
          announced.push_back(NextScheduledExtraction(state, archive));
        },
        state, view);
    ASSERT_GE(extracted.size(), 5u);
    for (std::size_t step = 0; step + 1 < extracted.size(); ++step) {
      ASSERT_TRUE(announced[step]) << step;
      EXPECT_EQ(*announced[step], extracted[step + 1]) << step;
    }
    EXPECT_FALSE(announced.back());
  }
}

class ExtractionAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(dir_.Sub("DIST"));
    state_.SourceDir = dir_.Sub("DIST");
    ASSERT_TRUE(CreateTempDir(state_, [] { return TimeTag(); }));
    WriteArchive(archive_, {{"A.MN1", "a"}, {"B.MN1", "b"}, {"C.MN2", "c"}});
  }
  void TearDown() override { ClearTempDir(state_); }

  // The files of a directory but its marker.
  static Strings Members(const std::string& directory) {
    Strings names;
    for (const std::string& name : host::ListMatchingFileNames(directory + testing_support::OnHost("/*")))
      if (name != kTempDirMarker) names.push_back(name);
    return names;
  }

  ScopedTempDir dir_;
  InstallState state_;
  const std::string archive_ = dir_.Sub("DIST/KMISC.ZIP");
  ZipComponent zipper_{ZipObserver{}};
};

TEST_F(ExtractionAheadTest, TheJobAskedForIsTakenFromTheDirectoryNotBeingPlaced) {
  ExtractionAhead ahead(state_);
  ahead.Start({archive_, {"*.mn1"}}, state_.TempDir.str());
  const std::optional<RecordedExtraction> taken = ahead.Take({archive_, {"*.mn1"}}, {});
  ASSERT_TRUE(taken);
  EXPECT_NE(taken->directory, state_.TempDir.str());
  EXPECT_EQ(Members(taken->directory), (Strings{"A.MN1", "B.MN1"}));
  // The next job goes where the members just taken are not.
  ahead.Start({archive_, {"*.mn2"}}, taken->directory);
  const std::optional<RecordedExtraction> next = ahead.Take({archive_, {"*.mn2"}}, {});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->directory, state_.TempDir.str());
  EXPECT_EQ(Members(state_.TempDir.str()), (Strings{"C.MN2"}));
}

TEST_F(ExtractionAheadTest, AnotherJobOrAFailedOneLeavesNothingBehind) {
  std::string second;
  {
    ExtractionAhead ahead(state_);
    ahead.Start({archive_, {"*.mn1"}}, state_.TempDir.str());
    EXPECT_FALSE(ahead.Take({archive_, {"*.mn2"}}, {}));
    // A damaged archive: the run extracts it again in its turn, to say what is wrong.
    WriteFile(dir_.Sub("DIST/KDOC.ZIP"), "PK\x03\x04 not a zip archive");
    ahead.Start({dir_.Sub("DIST/KDOC.ZIP"), {"*.*"}}, state_.TempDir.str());
    EXPECT_FALSE(ahead.Take({dir_.Sub("DIST/KDOC.ZIP"), {"*.*"}}, {}));
    ahead.Start({archive_, {"*.mn1"}}, state_.TempDir.str());
    const std::optional<RecordedExtraction> taken = ahead.Take({archive_, {"*.mn1"}}, {});
    ASSERT_TRUE(taken);
    second = taken->directory;
    EXPECT_EQ(Members(second), (Strings{"A.MN1", "B.MN1"}));
  }
  EXPECT_FALSE(host::Exists(second)) << "the second directory goes, with members taken but not placed";
  EXPECT_EQ(Members(state_.TempDir.str()), Strings{});
}

}  // namespace
