// The terminal progress bar of the unattended mode: one bar over the whole run, the time left once
// it means something, and no escape sequences for a terminal that does not take them.

#include "app/console_run_view.h"
#include "testing/environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

// The last bar drawn: the text after the last carriage return, without escape sequences.
std::string LastBar(const std::string& err) {
  std::string bar = err.substr(err.rfind('\r') + 1);
  if (const std::size_t escape = bar.find('\x1b'); escape != std::string::npos) bar.erase(escape);
  return bar;
}

TEST(ConsoleRunViewTest, OneBarSpansTheWholeRun) {
  for (const char* term : {"xterm", "dumb", ""}) {
    SCOPED_TRACE(term);
    testing_support::SetEnv("TERM", term);
    std::unique_ptr<std::FILE, FileClose> out(std::tmpfile()), err(std::tmpfile());
    {
      ConsoleRunView view(host::OutputStream(out.get()), host::OutputStream(err.get()), {}, /*show_progress_bar=*/true);
      view.ShowRunProgress(0, 1000);
      view.ShowArchive("KBASE.ZIP");
      view.SetProgress(100);  // the dialog's gauge for one archive
      EXPECT_EQ(LastBar(Contents(err.get())), "[..............................] 0%  KBASE.ZIP");
      view.ShowRunProgress(500, 1000);
      view.ShowArchive("KMISC.ZIP");
      EXPECT_EQ(LastBar(Contents(err.get())), "[###############...............] 50%  KMISC.ZIP");
      view.AddLogLine("Unpacking KMISC.ZIP ...");
    }
    EXPECT_EQ(Contents(out.get()), "Unpacking KMISC.ZIP ...\n");
    const std::string shown = Contents(err.get());
    EXPECT_EQ(shown.find('\x1b') != std::string::npos, std::string(term) == "xterm") << shown;
  }
  testing_support::UnsetEnv("TERM");
}

TEST(ConsoleRunViewTest, TheTimeLeftIsShownOnceItMeansSomething) {
  struct Case {
    std::uint64_t done, total;
    std::chrono::steady_clock::duration elapsed;
    std::string text;
  } cases[] = {
      {100, 1000, 1s, ""},              // too early
      {10, 1000, 10s, ""},              // too little done
      {500, 1000, 30s, "about 0:30 left"},
      {250, 1000, 25s, "about 1:15 left"},
      {1000, 1000, 30s, ""},            // done
      {0, 0, 30s, ""},                  // nothing to extract
  };
  for (const Case& c : cases) EXPECT_EQ(TimeLeftText(c.done, c.total, c.elapsed), c.text) << c.done << "/" << c.total;
}

}  // namespace

TEST(ConsoleRunViewTest, LinesKeepTheirPlaceBeforeMessagesWhenOutputAndErrorsShareAFile) {
  char path[] = "/tmp/console-run-view-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  {
    std::unique_ptr<std::FILE, FileClose> out(std::fopen(path, "a")), err(std::fopen(path, "a"));
    ConsoleRunView view(host::OutputStream(out.get()), host::OutputStream(err.get()), {}, /*show_progress_bar=*/false);
    view.AddLogLine("one");
    view.AddLogLine("two");
    view.ShowMessage("a warning");
    view.AddLogLine("three");
  }
  std::unique_ptr<std::FILE, FileClose> shared(std::fopen(path, "r"));
  EXPECT_EQ(Contents(shared.get()), "one\ntwo\na warning\nthree\n");
  std::remove(path);
}
