// make-demo-dist DIR [--version V] | --help: writes a demo distribution of the Kelvane package (the five
// archives the installer expects) into DIR, creating DIR when it is missing.

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "demo/demo_distribution.h"
#include "demo/demo_release.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/output_stream.h"
#include "support/file_utils.h"

namespace {

// Later than every release in kHistory, so by default the update script has a section for each of
// them.
constexpr std::string_view kDefaultVersion = "1.61";

void PrintUsage(host::OutputStream out) {
  out.Write("Usage: make-demo-dist DIR [--version V]\n"
            "  or:  make-demo-dist -h | --help\n"
            "  Writes KBASE.ZIP, KMISC.ZIP, KUTIL.ZIP, KDOC.ZIP and KCTL.ZIP of release V\n"
            "  (digits and dots, default " +
            std::string(kDefaultVersion) + ") into DIR, creating DIR when it is missing.\n");
}

int Usage(const std::string& error) {
  host::StandardError().Write("make-demo-dist: " + error + "\n");
  PrintUsage(host::StandardError());
  return 2;
}

// Makes Directory and the directories above it that are missing; false (errno set) when one
// cannot be made.
bool MakeDirectories(const std::string& directory) {
  if (IsDirectory(directory)) return true;
  const std::string parent = host::DirectoryOf(directory);
  // The missing parents are made first, from the top down: for A/B/C with only A present, B is
  // made, then C. A path that is its own parent ends the recursion.
  if (parent != directory && !MakeDirectories(parent)) return false;
  if (host::MakeDirectory(directory)) return true;
  // The check below may change errno, but the caller prints the reason why the directory could not
  // be made.
  const int error = errno;  // one made meanwhile is as good
  if (IsDirectory(directory)) return true;
  errno = error;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  host::SetUpStandardStreams();
  std::string directory;
  std::string version(kDefaultVersion);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Arguments are handled from left to right, so help is printed only if no earlier argument was
    // wrong.
    if (arg == "--help" || arg == "-h") {
      PrintUsage(host::StandardOutput());
      return 0;
    }
    if (arg == "--version") {
      if (i + 1 == argc) return Usage("option --version needs a value");
      version = argv[++i];
      // Checked here because DemoDistribution takes the version as it is, and the message files
      // need its length limited.
      if (!IsDemoVersion(version)) return Usage("invalid version '" + version + "'");
    } else if (arg.starts_with("-") || !directory.empty()) {
      return Usage("unexpected argument '" + std::string(arg) + "'");
    } else {
      directory = arg;
    }
  }
  // An empty argument ends up here too, since it leaves directory empty.
  if (directory.empty()) return Usage("no directory given");

  // WriteDemoDistribution needs an existing directory, so this has to come first.
  if (!MakeDirectories(directory)) {
    host::StandardError().Write("make-demo-dist: cannot create " + directory + ": " + std::strerror(errno) + "\n");
    return 1;
  }
  std::string error;
  if (!WriteDemoDistribution(directory, version, error)) {
    host::StandardError().Write("make-demo-dist: " + error + "\n");
    return 1;
  }
  // Building the distribution again gives the same members as those written, because it depends on
  // the version alone. For 1.61 the line of KCTL.ZIP reports 9 members.
  for (const DemoArchive& archive : DemoDistribution(version))
    host::StandardOutput().Write(directory + "/" + archive.name + ": " + std::to_string(archive.members.size()) +
                                 " members\n");
  return 0;
}
