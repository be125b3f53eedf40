/*
 * Checks RunMessages, which stands between a run and its view: it passes messages and log lines
 * on, writes each message into the log too, and counts it as a warning. The count lives in the
 * caller's variable, from which WarningsLine later makes the closing line.
 */
#include "progress/run_messages.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

using testing_support::RecordingRunView;
using Strings = std::vector<std::string>;

TEST(RunMessagesTest, LogsEachMessageWhereItHappensAndCountsIt) {
  struct Case {
    const char* what;
    // Lines logged before the message. If the log already ends with the message's lines, they are
    // not logged twice.
    Strings logged_before;
    std::string message;
    Strings log;
  } cases[] = {
      {"a message of its own", {"Unpacking KUTIL.ZIP ..."}, "Error - no zip file specified\n/d/KUTIL.ZIP was not found.",
       {"Unpacking KUTIL.ZIP ...", "Error - no zip file specified", "/d/KUTIL.ZIP was not found."}},
      {"a reason logged just before", {"Unpacking KDOC.ZIP ...", "Cannot install /d/DOC/A: No space left on device"},
       "Cannot install /d/DOC/A: No space left on device",
       {"Unpacking KDOC.ZIP ...", "Cannot install /d/DOC/A: No space left on device"}},
      {"lines logged just before", {"a.ctl was not changed: x", "b.ctl was not changed: y"},
       "a.ctl was not changed: x\nb.ctl was not changed: y", {"a.ctl was not changed: x", "b.ctl was not changed: y"}},
      {"the same text logged earlier, not last", {"Same", "Other"}, "Same", {"Same", "Other", "Same"}},
      {"paragraphs", {}, "First.\n\nSecond.", {"First.", "Second."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingRunView shown;
    int warnings = 0;
    RunMessages view(shown, warnings);
    for (const std::string& line : c.logged_before) view.AddLogLine(line);
    view.ShowMessage(c.message);
    EXPECT_EQ(shown.log, c.log);
    // The view gets the message whole, while the log gets one entry for each line that is not
    // empty.
    EXPECT_EQ(shown.messages, Strings{c.message});
    // One message is one warning, however many lines it has.
    EXPECT_EQ(warnings, 1);
  }
}

// Only lines logged through AddLogLine spare a message its own entry. A line that came from an
// earlier message does not, so two equal messages leave two entries.
TEST(RunMessagesTest, AMessageAfterAnotherIsLoggedAgain) {
  RecordingRunView shown;
  int warnings = 0;
  RunMessages view(shown, warnings);
  view.ShowMessage("KBASE.ZIP: 1 member was not extracted (see the run log).");
  view.ShowMessage("KBASE.ZIP: 1 member was not extracted (see the run log).");
  EXPECT_EQ(shown.log.size(), 2u);
  EXPECT_EQ(warnings, 2);
}

TEST(RunMessagesTest, TheWarningsLineSaysHowMany) {
  EXPECT_EQ(WarningsLine(0), "");
  EXPECT_EQ(WarningsLine(1), "Completed with 1 warning.");
  EXPECT_EQ(WarningsLine(3), "Completed with 3 warnings.");
}

}  // namespace
