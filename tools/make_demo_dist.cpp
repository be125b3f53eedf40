// make-demo-dist DIR [--version V] | --help: writes a demo distribution of the Kelvane package (the five
// archives the installer expects) into DIR, creating DIR when it is missing.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "demo/demo_distribution.h"
#include "demo/demo_release.h"
#include "host/console.h"

namespace {

constexpr std::string_view kDefaultVersion = "1.61";

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: make-demo-dist DIR [--version V]\n"
               "  or:  make-demo-dist -h | --help\n"
               "  Writes KBASE.ZIP, KMISC.ZIP, KUTIL.ZIP, KDOC.ZIP and KCTL.ZIP of release V\n"
               "  (digits and dots, default %s) into DIR, creating DIR when it is missing.\n",
               std::string(kDefaultVersion).c_str());
}

int Usage(const std::string& error) {
  std::fprintf(stderr, "make-demo-dist: %s\n", error.c_str());
  PrintUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  host::SetUpStandardStreams();
  std::string directory;
  std::string version(kDefaultVersion);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (arg == "--version") {
      if (i + 1 == argc) return Usage("option --version needs a value");
      version = argv[++i];
      if (!IsDemoVersion(version)) return Usage("invalid version '" + version + "'");
    } else if (arg.starts_with("-") || !directory.empty()) {
      return Usage("unexpected argument '" + std::string(arg) + "'");
    } else {
      directory = arg;
    }
  }
  if (directory.empty()) return Usage("no directory given");

  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    std::fprintf(stderr, "make-demo-dist: cannot create %s: %s\n", directory.c_str(), ec.message().c_str());
    return 1;
  }
  std::string error;
  if (!WriteDemoDistribution(directory, version, error)) {
    std::fprintf(stderr, "make-demo-dist: %s\n", error.c_str());
    return 1;
  }
  for (const DemoArchive& archive : DemoDistribution(version))
    std::printf("%s/%s: %zu members\n", directory.c_str(), archive.name.c_str(), archive.members.size());
  return 0;
}
