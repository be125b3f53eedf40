// What placing a member does is decided by the bytes alone: equal files of any length are left
// as they are, a difference anywhere (also past the first read of a large file) replaces.

#include "progress/placement_outcome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "testing/test_support.h"

namespace {

using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// The letters run from a to w and repeat every 23 bytes, and '!' is not among them, so a changed
// byte always differs. The default position is npos, which is never below size, so nothing is
// changed then. A shorter result is a prefix of a longer one.
std::string Bytes(std::size_t size, std::size_t changed_at = std::string::npos) {
  std::string bytes(size, 'k');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  if (changed_at < size) bytes[changed_at] = '!';
  return bytes;
}

TEST(PlacementOutcomeTest, FollowsTheBytes) {
  struct Case {
    const char* name;
    std::string member;
    std::optional<std::string> installed;  // nullopt: nothing there
    PlacementOutcome outcome;
  };
  // Bytes(1000) and Bytes(1001) agree in their first 1000 bytes, so only the length tells them
  // apart. Position 69999 is the last of 70000 bytes, which a comparison that stops one short
  // would miss.
  const Case cases[] = {
      {"nothing there", "x", std::nullopt, PlacementOutcome::kNew},
      {"the same bytes", "tool 1.61\r\n", "tool 1.61\r\n", PlacementOutcome::kUnchanged},
      {"two empty files", "", "", PlacementOutcome::kUnchanged},
      {"a large file, the same", Bytes(300000), Bytes(300000), PlacementOutcome::kUnchanged},
      {"a large file, changed past the first read", Bytes(300000), Bytes(300000, 200001), PlacementOutcome::kReplaced},
      {"changed in its last byte", Bytes(70000), Bytes(70000, 69999), PlacementOutcome::kReplaced},
      {"one byte longer", Bytes(1000), Bytes(1001), PlacementOutcome::kReplaced},
      {"an empty file there", "x", "", PlacementOutcome::kReplaced},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string member = dir.Sub("member"), installed = dir.Sub("installed");
    // The path is shared by all cases; without this, a case with nullopt would find the file of
    // the case before it. Removing a path that does not exist is no error.
    std::filesystem::remove(installed);
    WriteFile(member, c.member);
    if (c.installed) WriteFile(installed, *c.installed);
    EXPECT_EQ(OutcomeOfPlacement(member, installed), c.outcome);
  }
}

// The member is empty on purpose: a directory read as if it were a file without content would
// otherwise pass for the same bytes.
TEST(PlacementOutcomeTest, ADirectoryOfThatNameIsReplacedNotTakenForTheFile) {
  ScopedTempDir dir;
  WriteFile(dir.Sub("member"), "");
  testing_support::MakeDirs(dir.Sub("installed"));
  EXPECT_EQ(OutcomeOfPlacement(dir.Sub("member"), dir.Sub("installed")), PlacementOutcome::kReplaced);
}

}  // namespace
