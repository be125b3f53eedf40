/*
 * Checks the record of a board's languages, setup.sel: its exact bytes when written, and which
 * texts are read back or refused. A record is taken as a whole, so one missing or invalid value
 * yields no choices at all instead of a partial set.
 */
#include "board/recorded_choices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

TEST(RecordedChoicesTest, WhatIsWrittenIsReadBack) {
  ScopedTempDir dest;
  // The three flags are English, Russian and German in that order, so false, true, true is written
  // as users=russian,german.
  const RecordedChoices russian_board{kRussian, kGerman, false, true, true};
  std::string error;
  ASSERT_TRUE(WriteRecordedChoices(dest.path(), russian_board, error)) << error;
  EXPECT_EQ(ReadFile(dest.Sub("setup.sel")), "doc=russian\nmsg=german\nusers=russian,german\n");
  const auto read = ReadRecordedChoices(dest.path());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->doc_language, kRussian);
  EXPECT_EQ(read->msg_language, kGerman);
  EXPECT_FALSE(read->english);
  EXPECT_TRUE(read->russian);
  EXPECT_TRUE(read->german);
  // Nothing but the record itself may stay in the directory, such as a temporary file.
  EXPECT_EQ(testing_support::ListTree(dest.path()), std::vector<std::string>{"setup.sel"});
}

TEST(RecordedChoicesTest, AnIncompleteOrInvalidRecordIsNone) {
  ScopedTempDir dest;
  EXPECT_FALSE(ReadRecordedChoices(dest.path()).has_value());
  const char* records[] = {
      "doc=english\nmsg=english\n",                      // no user languages
      "doc=german\nmsg=english\nusers=english\n",        // no German documentation
      "doc=english\nmsg=french\nusers=english\n",
      "doc=english\nmsg=english\nusers=\n",
      "doc=english\nmsg=english\nusers=english,,german\n",
      "doc=english\nmsg=english\nusers=english",         // cut off before its line end
  };
  for (const char* record : records) {
    WriteFile(dest.Sub("setup.sel"), record);
    EXPECT_FALSE(ReadRecordedChoices(dest.path()).has_value()) << record;
  }
  std::filesystem::remove(dest.Sub("setup.sel"));  // before its twin in another case: Windows holds one of them
  // The name's case, the order of the keys and an unknown key do not matter, as long as doc, msg
  // and users are all valid.
  WriteFile(dest.Sub("SETUP.SEL"), "msg=russian\nother=1\ndoc=english\nusers=german\n");
  const auto read = ReadRecordedChoices(dest.path());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->msg_language, kRussian);
}

}  // namespace
