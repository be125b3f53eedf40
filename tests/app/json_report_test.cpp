// setup --check, --history and the dry runs with --json, read back as a program reads them: one
// JSON document on standard output, the text on standard error, the exit status of the text run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "testing/message_file.h"

namespace {

namespace fs = std::filesystem;
using app_testing::DemoSite;
using nlohmann::json;
using testing::HasSubstr;
using testing_support::OnHost;

// The run with --json appended; its standard output must be exactly one JSON document.
struct JsonRun {
  int exit_status = 0;
  // Stays null when the output cannot be parsed.
  json report;
  std::string err;
};

JsonRun RunWithJson(const DemoSite& site, std::vector<std::string> args) {
  // The list is taken by value, so a caller can use the same arguments for the text run and for
  // this one.
  args.push_back("--json");
  const auto run = site.Run(SETUP_BINARY, args);
  JsonRun result{run.exit_status, json(), run.err};
  try {
    // parse also rejects text after the first complete value, so a stray line before or behind the
    // document is caught.
    result.report = json::parse(run.out);
  } catch (const json::parse_error& error) {
    // Records the failure without throwing, so the caller still gets the exit status and the error
    // text.
    ADD_FAILURE() << "not one JSON document: " << error.what() << "\n" << run.out;
  }
  return result;
}

// The file entry of Report whose path ends in Name; null when there is none.
json FileNamed(const json& report, const std::string& name) {
  for (const json& file : report["files"])
    if (file["path"].get<std::string>().ends_with(OnHost("/" + name))) return file;
  // Becomes a JSON null, which callers can test with is_null or compare with nullptr.
  return nullptr;
}

TEST(JsonReportTest, CheckGivesEveryFindingAndTheCountsWithTheTextsExitStatus) {
  DemoSite site;
  // Taking away this one archive gives exactly one finding, a warning, and so status 4 without
  // errors.
  fs::remove(site.Sub("dist/KUTIL.ZIP"));
  const auto text = site.Run(SETUP_BINARY, {"--check", "dist"});
  const JsonRun run = RunWithJson(site, {"--check", "dist"});
  EXPECT_EQ(run.exit_status, 4);
  EXPECT_EQ(run.exit_status, text.exit_status);
  // What the plain run prints on standard output must appear unchanged on standard error once
  // --json claims standard output for the document.
  EXPECT_EQ(run.err, text.out);
  const json& report = run.report;
  EXPECT_EQ(report["directory"], site.Sub("dist"));
  ASSERT_EQ(report["findings"].size(), 1u) << report.dump(2);
  // The whole object is compared, so an additional or absent key fails too. A missing archive has
  // no line to point at, and without --previous no earlier release belongs to the finding; both
  // are null rather than left out.
  EXPECT_EQ(report["findings"][0], json::parse(R"({"file": "KUTIL.ZIP", "line": null, "severity": "warning",
                                                   "text": "missing; a run installs no utilities", "previous": null})"));
  // Without --previous the list is there but empty, so a reader can loop over it without a special
  // case.
  EXPECT_EQ(report["paths"], json::array());
  EXPECT_EQ(report["errors"], 0);
  EXPECT_EQ(report["warnings"], 1);
  EXPECT_THAT(report["summary"].get<std::vector<std::string>>(), testing::Contains("release: 1.61"));
}

TEST(JsonReportTest, ANewInstallationsDryRunPlacesEveryFile) {
  DemoSite site;
  const JsonRun run = RunWithJson(site, {"--unattended", "--from", "dist", "--to", "board", "--dry-run"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const json& report = run.report;
  EXPECT_EQ(report["operation"], "new_installation");
  EXPECT_EQ(report["outcome"], "would_complete");
  EXPECT_EQ(report["destination"], site.Sub("board"));
  // Nothing is installed at the destination yet, which the report gives as null.
  EXPECT_EQ(report["installed_release"], nullptr);
  EXPECT_EQ(report["distribution_release"], "1.61");
  EXPECT_GT(report["room"]["needed"].get<long long>(), 0);
  EXPECT_GT(report["room"]["free"].get<long long>(), 0);
  // Without this check an empty list would pass the loop below unnoticed.
  ASSERT_FALSE(report["files"].empty());
  for (const json& file : report["files"]) EXPECT_EQ(file["action"], "place") << file["path"];
  // Each file is placed here, so the number of changes equals the length of the list. In a report
  // with unchanged files the two differ.
  EXPECT_EQ(report["changes"], report["files"].size());
  EXPECT_EQ(FileNamed(report, "MENUS/ENGLISH/MAIN.MNU")["action"], "place");
  EXPECT_THAT(run.err, HasSubstr("Dry run: nothing was changed.\n"));
  // The preview lists files below board, yet the directory itself must not appear.
  EXPECT_FALSE(fs::exists(site.Sub("board")));
}

TEST(JsonReportTest, AnUpgradesDryRunNamesWhatItDoesToEachFile) {
  DemoSite site("1.50");
  site.AddDistribution("dist161", "1.61");
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  const std::vector<std::string> args = {"--unattended", "--upgrade", "--from", "dist161", "--to", "board", "--dry-run"};
  const auto text = site.Run(SETUP_BINARY, args);
  const JsonRun run = RunWithJson(site, args);
  EXPECT_EQ(run.exit_status, text.exit_status);
  const json& report = run.report;
  EXPECT_EQ(report["operation"], "upgrade");
  EXPECT_EQ(report["installed_release"], "1.50");
  EXPECT_EQ(report["distribution_release"], "1.61");
  // The run was given no --no-backup, so the room needed includes the replaced files that the
  // backup keeps.
  EXPECT_EQ(report["room"]["backup_counted"], true);
  // The three actions differ by origin: this file is on the board and in the new release,
  // NETMAIL.CTL is new to the board, and KELVANE.CTL is changed in place by the update script.
  EXPECT_EQ(FileNamed(report, "UTIL/KPACK.EXE")["action"], "replace");
  EXPECT_EQ(FileNamed(report, "NETMAIL.CTL")["action"], "place");
  EXPECT_EQ(FileNamed(report, "KELVANE.CTL")["action"], "rewrite");
  EXPECT_EQ(report["messages"], json::array());
  EXPECT_EQ(report["warnings"], 0);
}

// The upgrade places the update script, runs it and removes it: where the board held none it
// changes nothing, and one the board held is gone. Both previews say so, and the run does it.
TEST(JsonReportTest, BothPreviewsShowTheUpdateScriptAsTheRunLeavesIt) {
  struct Case {
    bool board_holds_one;
    std::string text_line;  // empty: the text lists no such file
    json action;            // null: the JSON report lists no such file
  };
  // With no script on the board both reports must be silent about it; with one there, the text
  // says removes and the JSON action is remove.
  const std::vector<Case> cases = {{false, "", nullptr}, {true, "  removes   ", "remove"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board_holds_one ? "the board holds one" : "the board holds none");
    DemoSite site("1.50");
    site.AddDistribution("dist161", "1.61");
    ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
    const std::string script = site.Sub("board") + OnHost("/kelvane.upd");
    // Only the file's presence matters to the checks below, which look at its path and never at
    // its contents.
    if (c.board_holds_one) testing_support::WriteFile(script, "1.00\r\n");
    const std::vector<std::string> args = {"--unattended", "--upgrade", "--from", "dist161", "--to", "board"};
    std::vector<std::string> preview = args;
    preview.push_back("--dry-run");
    const auto text = site.Run(SETUP_BINARY, preview);
    ASSERT_EQ(text.exit_status, 0) << text.err;
    // The line break behind the name limits the search to lines that end in it, the way the file
    // list prints its paths.
    if (c.text_line.empty()) EXPECT_EQ(text.out.find("kelvane.upd\n"), std::string::npos) << text.out;
    else EXPECT_THAT(text.out, HasSubstr("\n" + c.text_line + script + "\n"));
    const JsonRun run = RunWithJson(site, preview);
    // Turns a missing entry into null, so that one comparison serves both cases.
    EXPECT_EQ(FileNamed(run.report, "kelvane.upd").is_null() ? json(nullptr) : FileNamed(run.report, "kelvane.upd")["action"],
              c.action);
    // The same arguments without --dry-run: the real upgrade must end without the script in both
    // cases, as the previews said.
    ASSERT_EQ(site.Run(SETUP_BINARY, args).exit_status, 0);
    EXPECT_FALSE(std::filesystem::exists(script));
  }
}

// A board whose kelvane.msg still names an older release takes the script's last blocks again;
// they find their changes already made.
TEST(JsonReportTest, ControlFilesTheScriptLeavesAsTheyWereAreUnchanged) {
  DemoSite site;
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  const std::string message_file = site.Sub("board") + OnHost("/kelvane.msg");
  // Only the message file goes back to 1.60beta2. The control files stay as the 1.61 installation
  // wrote them, so the script has nothing left to change in them.
  testing_support::WriteFile(message_file, testing_support::MessageFile("1.60beta2", "messages"));
  const JsonRun run = RunWithJson(site, {"--unattended", "--upgrade", "--from", "dist", "--to", "board", "--dry-run"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const json control_file = FileNamed(run.report, "KELVANE.CTL");
  // An unchanged control file still has to be listed. The null check comes first so that a missing
  // entry is reported with the whole document.
  ASSERT_NE(control_file, nullptr) << run.report.dump(2);
  EXPECT_EQ(control_file["action"], "unchanged");
  int changes = 0;
  // The comparison adds 1 for each entry that is not unchanged and 0 otherwise, so the report's
  // total must leave unchanged files out.
  for (const json& file : run.report["files"]) changes += file["action"] != "unchanged";
  EXPECT_EQ(run.report["changes"], changes);
}

TEST(JsonReportTest, ARefusedDryRunIsADocumentToo) {
  DemoSite site;
  // The site's root has no archives in it, so the run is refused before it can plan any file.
  const JsonRun run = RunWithJson(site, {"--unattended", "--from", ".", "--to", "board", "--dry-run"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.report["outcome"], "refused");
  EXPECT_THAT(run.report["refusal"].get<std::string>(), testing::StartsWith("Can't locate installation files."));
  // A refusal still carries the list, empty, so a reader need not test for the key.
  EXPECT_EQ(run.report["files"], json::array());
  EXPECT_THAT(run.err, HasSubstr("Can't locate installation files.\n"));
}

TEST(JsonReportTest, HistoryNamesEveryRunAndBackup) {
  DemoSite site("1.50");
  site.AddDistribution("dist161", "1.61");
  const JsonRun none = RunWithJson(site, {"--history", "--to", "board"});
  // A place without any history gives status 1, but the document is still complete, with an empty
  // list of runs.
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_EQ(none.report["runs"], json::array());
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "board"}).exit_status, 0);

  const auto text = site.Run(SETUP_BINARY, {"--history", "--to", "board"});
  const JsonRun run = RunWithJson(site, {"--history", "--to", "board"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // The history text moves to standard error as it is, just as the text of --check does.
  EXPECT_EQ(run.err, text.out);
  const json& runs = run.report["runs"];
  // The entries are indexed below. They come oldest first: the installation, then the upgrade.
  ASSERT_EQ(runs.size(), 2u) << run.report.dump(2);
  EXPECT_EQ(runs[0]["kind"], "new");
  // A new installation has no release to start from.
  EXPECT_EQ(runs[0]["from"], nullptr);
  EXPECT_EQ(runs[0]["to"], "1.50");
  EXPECT_EQ(runs[1]["kind"], "upgrade");
  EXPECT_EQ(runs[1]["from"], "1.50");
  EXPECT_EQ(runs[1]["to"], "1.61");
  EXPECT_EQ(runs[1]["distribution"], site.Sub("dist161"));
  for (const json& entry : runs) {
    EXPECT_EQ(entry["outcome"], "completed");
    ASSERT_TRUE(entry["started"].is_string() && entry["ended"].is_string()) << entry.dump();
    // The times are compared as text, so this relies on a format whose alphabetical order is the
    // order in time.
    EXPECT_LE(entry["started"].get<std::string>(), entry["ended"].get<std::string>());
  }
  const json& backups = run.report["backups"];
  // Two runs but one backup: the new installation replaced nothing, so only the upgrade has one.
  ASSERT_EQ(backups.size(), 1u) << run.report.dump(2);
  EXPECT_EQ(backups[0]["kind"], "upgrade");
  EXPECT_EQ(backups[0]["state"], "completed");
  // The upgrade went from 1.50 to 1.61, so going back changes the release.
  EXPECT_EQ(backups[0]["crosses_release"], true);
  EXPECT_EQ(backups[0]["way_back"], true);
  EXPECT_GT(backups[0]["bytes"].get<long long>(), 0);
}

TEST(JsonReportTest, RollbackPreviewNamesWhatItWouldRestoreRemoveAndKeepAside) {
  DemoSite site("1.50");
  site.AddDistribution("dist161", "1.61");
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "board"}).exit_status, 0);
  // Changes a file that the upgrade had replaced. The rollback cannot simply overwrite it, and
  // this one file accounts for the warning and for status 4.
  testing_support::WriteFile(site.Sub("board") + OnHost("/UTIL/KPACK.EXE"), "changed by the sysop");
  const std::vector<std::string> args = {"--unattended", "--rollback", "--to", "board", "--dry-run"};
  const auto text = site.Run(SETUP_BINARY, args);
  const JsonRun run = RunWithJson(site, args);
  EXPECT_EQ(run.exit_status, 4);
  EXPECT_EQ(run.exit_status, text.exit_status);
  const json& report = run.report;
  EXPECT_EQ(report["operation"], "rollback");
  EXPECT_EQ(report["outcome"], "would_complete");
  EXPECT_EQ(report["installed_release"], "1.61");
  EXPECT_EQ(report["restored_release"], "1.50");
  // The upgrade added this file, so going back removes it. KELVANE.EXE was replaced and gets its
  // old contents back, and the file changed above is put aside first.
  EXPECT_EQ(FileNamed(report, "NETMAIL.CTL")["action"], "remove");
  EXPECT_EQ(FileNamed(report, "KELVANE.EXE")["action"], "restore");
  EXPECT_EQ(FileNamed(report, "UTIL/KPACK.EXE")["action"], "keep_aside");
  EXPECT_EQ(FileNamed(report, "UTIL/KPACK.EXE")["reason"], "changed since the upgrade");
  // Only an action that departs from the usual one carries a reason; here it is null.
  EXPECT_EQ(FileNamed(report, "KELVANE.EXE")["reason"], nullptr);
  EXPECT_EQ(report["warnings"], 1);

  // The destination does not exist, so there is no backup to go back to. This ends in status 1
  // with a refusal text, unlike the warning above.
  const JsonRun nothing = RunWithJson(site, {"--unattended", "--rollback", "--to", "missing", "--dry-run"});
  EXPECT_EQ(nothing.exit_status, 1);
  EXPECT_EQ(nothing.report["outcome"], "refused");
  EXPECT_TRUE(nothing.report["refusal"].is_string());
}

}  // namespace
