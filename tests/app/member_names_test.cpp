// Member names as a distribution may hold them, installed by `setup --unattended`: names the host
// cannot hold, names the 80-character cut shortens, names in code page 866.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "demo/demo_distribution.h"
#include "host/host_path.h"
#include "host/text_encoding.h"
#include "testing/zip_fixture.h"

namespace {

using app_testing::DemoSite;
using app_testing::Lines;
using testing::Contains;
using testing::Not;

// One installation is run from a KBASE.ZIP with extra, oddly named members, and each must turn up
// in the board and in the log under its expected name, or be reported as skipped. Names stay in
// code page 866 in the table and are converted to UTF-8 for the log.
std::string Times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Takes the name in code page 866 and finds the file under the name the host gives it.
bool Placed(const DemoSite& site, const std::string& dos_name) {
  return std::filesystem::exists(std::filesystem::u8path(site.Sub("board/") + host::HostNameOfDosName(dos_name)));
}

TEST(MemberNamesTest, EachNameIsPlacedAsLoggedAndNamesTheHostCannotHoldArePassedOver) {
  DemoSite site;
  const std::string de = "\x84", ef = "\x94";  // code page 866's "Д" and "Ф"
  // The cut counts code page 866 bytes. 79 D's and .EXE make 83, cut to 80 they end in a dot,
  // which is dropped: 79 remain. 45 Cyrillic letters and .TXT make 49 and stay whole, though UTF-8
  // needs 94 bytes. 72 + 5 + 4 = 81 loses one letter, leaving .TX.
  const struct Case {
    std::string member;
    std::string placed;  // the DOS name placed; "" when the host passes the member over
  } cases[] = {
      {Times("D", 79) + ".EXE", Times("D", 79)},
      {Times(de, 45) + ".TXT", Times(de, 45) + ".TXT"},
      {Times("A", 72) + Times(ef, 5) + ".TXT", Times("A", 72) + Times(ef, 5) + ".TX"},
#ifdef _WIN32
      {"Q?.TXT", ""},
      {"nul.dat", ""},
      {"com1.txt", ""},
      {"CON.TXT", ""},
#else
      {"Q?.TXT", "Q?.TXT"},
      {"nul.dat", "nul.dat"},
#endif
  };
  std::vector<DemoArchive> archives = DemoDistribution("1.61");
  for (const Case& c : cases) archives.front().members.push_back({c.member, "member"});
  testing_support::WriteArchive(site.Sub("dist/KBASE.ZIP"), archives.front().members);

  const auto result = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"});
  EXPECT_THAT(result.exit_status, testing::AnyOf(0, 4)) << result.err;
  EXPECT_TRUE(Placed(site, "KELVANE.CTL")) << "the run completed";
  const auto lines = Lines(result.out);
  for (const Case& c : cases) {
    SCOPED_TRACE(Cp866ToUtf8(c.member));
    if (c.placed.empty()) {
      EXPECT_THAT(lines, Contains("Skipped " + Cp866ToUtf8(c.member) + ": not a file name"));
    } else {
      EXPECT_TRUE(Placed(site, c.placed));
      EXPECT_THAT(lines, Contains(site.Sub("board/") + Cp866ToUtf8(c.placed)));
    }
  }
  // The 80-character cut leaves a dot at the end, and the log must not show the name in that form.
  EXPECT_THAT(lines, Not(Contains(site.Sub("board/") + Times("D", 79) + ".")));
}

}  // namespace
