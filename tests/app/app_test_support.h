#pragma once
// What the end-to-end tests of the programs share: running the built binaries on a demo
// distribution in a scratch directory, and reading what they left behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/program_runner.h"
#include "testing/test_support.h"
#include "testing/tree_snapshot.h"
#include "testing/tree_state.h"

namespace app_testing {

using testing_support::ProgramResult;

/// A scratch directory holding the distribution "dist" of one release; HOME for the programs.
class DemoSite {
 public:
  explicit DemoSite(const std::string& version = "1.61") { AddDistribution("dist", version); }

  /// Writes the release's five archives into Sub(name) with make-demo-dist.
  void AddDistribution(const std::string& name, const std::string& version) {
    const ProgramResult made = testing_support::RunProgram(MAKE_DEMO_DIST_BINARY, {Sub(name), "--version", version},
                                                           root_.path(), root_.path());
    if (made.exit_status != 0) throw std::runtime_error("make-demo-dist failed: " + made.err);
  }

  std::string Sub(const std::string& relative) const { return root_.Sub(relative); }
  const std::string& root() const { return root_.path(); }

  /// Runs a program (SETUP_BINARY, SETUP_REG_BINARY) in the scratch directory, or in its
  /// subdirectory Directory.
  ProgramResult Run(const std::string& program, const std::vector<std::string>& args,
                    const std::string& directory = "",
                    testing_support::ProgramOutput output = testing_support::ProgramOutput::kCaptured) const {
    return testing_support::RunProgram(program, args, directory.empty() ? root_.path() : Sub(directory),
                                       root_.path(), output);
  }

 private:
  testing_support::ScopedTempDir root_;
};

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace app_testing
