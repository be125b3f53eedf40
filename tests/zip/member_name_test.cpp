/*
 * Checks a table of stored member names against the base name and the verdict on leading outside
 * that the member_name functions give for each.
 */
#include "zip/member_name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct NameCase {
  std::string_view stored;
  std::string_view base;
  bool leads_outside;
};

// Slash and backslash both part a name, and trailing ones are dropped. Only a part of exactly two
// dots climbs, so "..TXT" and "..." stay inside, while "DOC/.." leads outside although it only
// returns to the start.
constexpr NameCase kNames[] = {
    {"README.TXT", "README.TXT", false},
    {"DOC/README.TXT", "README.TXT", false},
    {"DOC\\SUB\\README.TXT", "README.TXT", false},
    {"DOC/SUB\\README.TXT", "README.TXT", false},
    {"DOC/", "DOC", false},
    {"DOC//", "DOC", false},
    {"", "", false},
    {"/", "", true},
    {"/ETC/PASSWD", "PASSWD", true},
    {"\\WINDOWS\\WIN.INI", "WIN.INI", true},
    {"C:AUTOEXEC.BAT", "C:AUTOEXEC.BAT", true},
    {"C:\\DOS\\EDIT.COM", "EDIT.COM", true},
    {"../UP.TXT", "UP.TXT", true},
    {"DOC/../../UP.TXT", "UP.TXT", true},
    {"DOC\\..\\UP.TXT", "UP.TXT", true},
    {"..", "..", true},
    {"DOC/..", "..", true},
    {"...", "...", false},
    {"..TXT", "..TXT", false},
    {"DOC/..TXT/A", "A", false},
    {"./A.TXT", "A.TXT", false},
};

TEST(MemberNameTest, BaseNameAndLeadsOutside) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(member_name::BaseName(c.stored), c.base) << c.stored;
    EXPECT_EQ(member_name::LeadsOutside(c.stored), c.leads_outside) << c.stored;
  }
}

}  // namespace
