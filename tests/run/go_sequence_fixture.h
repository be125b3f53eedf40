/*
 * Each test edits choices_, answer_ or the injected free space, calls Go(), and then reads state_,
 * lock_ and the recorded texts. These members live for the whole test, so a second Go() starts
 * from what the first one left, and messages pile up until a test clears them. SetUp leaves the
 * destination folder unmade.
 */
#pragma once
// The Go sequence on a temporary distribution of five placeholder archives and a destination
// beside it, with the free space injected and every message and question recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "board/destination_lock.h"
#include "run/go_sequence.h"
#include "testing/test_support.h"

namespace go_sequence_testing {


using testing_support::ScopedTempDir;
using testing_support::WriteFile;

constexpr char kNoFiles[] = "Can't locate installation files.\n";
constexpr char kBadDestination[] = "Destination path is invalid.\n";
constexpr char kNoSpace[] =
    "There is not enought disk space for\ninstallation on this drive.\n\nAt least 3199552 bytes is need.";

class GoSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::MakeDirs(tmp_.Sub("dist"));
    for (const char* name : {"KBASE.ZIP", "KCTL.ZIP", "KDOC.ZIP", "KMISC.ZIP", "KUTIL.ZIP"})
      WriteFile(tmp_.Sub("dist/") + name, "PK");
    choices_.inst_from = tmp_.Sub("dist");
    choices_.inst_to = tmp_.Sub("dest");
    // 1 << 40 bytes is far above the 3199552 minimum, so space stops no run unless a test lowers
    // it.
    SetFreeSpace(std::uint64_t{1} << 40);
  }
  // The provider is held outside the fixture and would otherwise reach the next test.
  void TearDown() override { host::SetFreeSpaceProvider({}); }

  // nullopt plays a failed query; the path asked about is ignored.
  void SetFreeSpace(std::optional<std::uint64_t> bytes) {
    host::SetFreeSpaceProvider([bytes](std::string_view) { return bytes; });
  }

  GoOutcome Go(bool report_empty_destination = false) {
    return RunGoSequence(
        choices_, state_, table_, lock_, [this](std::string_view text) { messages_.emplace_back(text); },
        [this](std::string_view text) {
          questions_.emplace_back(text);
          return answer_;
        },
        report_empty_destination);
  }

  bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  ScopedTempDir tmp_;
  SetupChoices choices_;
  InstallState state_;
  MessageTable table_;
  std::vector<std::string> messages_;
  std::vector<std::string> questions_;
  bool answer_ = false;
  DestinationLock lock_;
};


}  // namespace go_sequence_testing
