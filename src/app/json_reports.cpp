/*
 * Turns results gathered elsewhere into the text of one JSON document per report. Each report
 * function fills its arrays entry by entry, then hands a single object to Document, which formats
 * it. What is not known is written as null instead of being left out, so reports of one kind have
 * the same top-level keys. The two dry-run reports start from "would_fail" and move away from it
 * only for an outcome they recognise.
 */
#include "app/json_reports.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Json is the ordered variant, so keys are printed in the order they were inserted. The replace
// handler is needed because dump's default one throws on a string that is not valid UTF-8, and one
// odd file name would then cost the whole report.
std::string Document(const Json& json) {
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json OrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

std::string_view SeverityName(CheckFinding::Severity severity) {
  switch (severity) {
    case CheckFinding::kError: return "error";
    case CheckFinding::kNote: return "note";
    case CheckFinding::kWarning: break;
  }
  return "warning";
}

// DryRunJson uses this entry as it is; RollbackPreviewJson adds a "reason" key to it.
Json FileEntry(const std::string& path, FileAction action) {
  return {{"path", path}, {"action", FileActionName(action)}};
}

}  // namespace

std::string CheckJson(std::string_view directory, const CheckFindings& findings, const std::vector<std::string>& origins,
                      const std::vector<std::string>& summary, const std::vector<CheckPath>& paths) {
  // An explicit array, because a default Json is null and a check without findings would then
  // print null instead of [].
  Json list = Json::array();
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const CheckFinding& finding = findings[i];
    // Origins is matched to the findings by index and may be shorter: with three findings and one
    // origin, the second and third get null as "previous". A line number of 0 or less becomes null
    // too.
    list.push_back({{"file", finding.file},
                    {"line", finding.line > 0 ? Json(finding.line) : Json(nullptr)},
                    {"severity", SeverityName(finding.severity)},
                    {"text", finding.text},
                    {"previous", OrNull(i < origins.size() ? origins[i] : std::string())}});
  }
  Json checked = Json::array();
  for (const CheckPath& path : paths)
    checked.push_back({{"previous", path.previous}, {"errors", path.counts.errors}, {"warnings", path.counts.warnings}});
  // These totals are counted over the whole list of findings, not summed from the paths, whose
  // counts arrive ready made.
  const FindingCounts counts = CountFindings(findings);
  return Document({{"directory", directory},
                   {"findings", list},
                   {"summary", summary},
                   {"paths", checked},
                   {"errors", counts.errors},
                   {"warnings", counts.warnings}});
}

// Both releases must be known, so an empty name on either side gives false, as do two equal names.
bool CrossesRelease(const BackupManifest& manifest) {
  return !manifest.from.empty() && !manifest.to.empty() && manifest.from != manifest.to;
}

std::string HistoryJson(std::string_view dest_dir, const std::optional<std::vector<HistoryEntry>>& entries,
                        const std::vector<BackupSpace>& backups) {
  Json runs = Json::array();
  // A destination without a history and one with an empty history both give an empty "runs" array.
  for (const HistoryEntry& entry : entries.value_or(std::vector<HistoryEntry>{})) {
    // An interrupted run's entry is written by the next run, with the time it started.
    const bool not_ended = entry.result == kRunNotEnded;
    const bool ended = entry.result != "interrupted" && !not_ended;
    // The meaning of entry.when depends on the result: the end for a run that ended, the start for
    // one interrupted or not ended. An interrupted entry whose when is 10:00 is thus reported as
    // started 10:00 and ended null.
    runs.push_back({{"kind", entry.action},
                    {"from", OrNull(entry.from)},
                    {"to", OrNull(entry.to)},
                    {"started", OrNull(ended ? entry.started : entry.when)},
                    {"ended", ended ? Json(entry.when) : Json(nullptr)},
                    {"outcome", not_ended ? "not_ended" : entry.result},
                    {"distribution", entry.source},
                    {"files", entry.files},
                    {"instructions", entry.instructions},
                    {"warnings", entry.warnings}});
  }
  Json listed = Json::array(), kept = Json::array();
  for (const BackupSpace& space : backups) {
    // What was kept aside goes to an array of its own with path and size alone; it has no run or
    // state to report.
    if (space.kept_aside) {
      kept.push_back({{"path", space.path}, {"bytes", space.bytes}});
      continue;
    }
    Json backup = {{"path", space.path}, {"bytes", space.bytes}, {"way_back", space.way_back}};
    if (const auto& manifest = space.manifest) {
      backup["date"] = manifest->date;
      backup["kind"] = manifest->kind == BackupKind::kUpgrade ? "upgrade" : "new";
      backup["from"] = OrNull(manifest->from);
      backup["to"] = OrNull(manifest->to);
      // The completed flag is tested first, so it wins if both flags are set; with neither set the
      // backup is "unfinished".
      backup["state"] = manifest->completed ? "completed" : manifest->failed ? "failed" : "unfinished";
      backup["superseded"] = manifest->superseded;
      backup["crosses_release"] = CrossesRelease(*manifest);
    } else {
      // Without a manifest the same keys are added in the same order as above, so a script can
      // read each backup alike.
      for (const char* key : {"date", "kind", "from", "to", "state"}) backup[key] = nullptr;
      backup["superseded"] = false;
      backup["crosses_release"] = false;
    }
    listed.push_back(backup);
  }
  return Document({{"destination", dest_dir}, {"runs", runs}, {"backups", listed}, {"kept_aside", kept}});
}

std::string DryRunJson(bool upgrade, const DryRunResult& result, const std::vector<std::string>& refusal) {
  std::string_view outcome = "would_fail";
  if (result.outcome == DryRunOutcome::kWouldComplete) outcome = "would_complete";
  if (result.outcome == DryRunOutcome::kRefused) outcome = "refused";
  Json files = Json::array();
  int changes = 0;
  for (const PreviewedFile& file : result.files) {
    const FileAction action = FileActionOf(file.outcome);
    // An unchanged file is listed but not counted: three files, one of them unchanged, give three
    // entries and a "changes" of 2.
    if (action != FileAction::kUnchanged) ++changes;
    files.push_back(FileEntry(file.path, action));
  }
  const bool checked = result.outcome != DryRunOutcome::kRefused;
  Json room = nullptr;
  if (checked) {
    // Free space that could not be told is null, which keeps it apart from a disk with 0 bytes
    // free. After a refusal the whole "room" stays null.
    room = {{"needed", result.room.needed},
            {"free", result.room.free_space ? Json(*result.room.free_space) : Json(nullptr)},
            {"measured_in", result.room.measured},
            {"backup_counted", result.room.backup_counted}};
  }
  // The test for an empty refusal guards back(), which is undefined on an empty vector. The
  // installed release is given only for an upgrade that got past the checks.
  return Document({{"operation", upgrade ? "upgrade" : "new_installation"},
                   {"outcome", outcome},
                   {"refusal", checked || refusal.empty() ? Json(nullptr) : Json(refusal.back())},
                   {"destination", OrNull(result.destination)},
                   {"distribution", OrNull(result.distribution)},
                   {"installed_release", upgrade && checked ? Json(result.installed_release) : Json(nullptr)},
                   {"distribution_release", result.distribution_release ? Json(*result.distribution_release) : Json(nullptr)},
                   {"room", room},
                   {"files", files},
                   {"changes", changes},
                   {"messages", result.messages},
                   {"warnings", result.warnings}});
}

std::string RollbackPreviewJson(std::string_view dest_dir, const RollbackResult& result) {
  std::string_view outcome = "would_fail";
  if (result.outcome == RollbackOutcome::kRestored) outcome = "would_complete";
  if (result.outcome == RollbackOutcome::kNothing) outcome = "refused";
  Json files = Json::array();
  for (std::size_t i = 0; i < result.kept_aside.size(); ++i) {
    Json entry = FileEntry(result.kept_aside[i], FileAction::kKeepAside);
    // Reasons are matched to paths by index; a path without one gets an empty string, while
    // removed and restored files get null.
    entry["reason"] = i < result.kept_aside_reasons.size() ? result.kept_aside_reasons[i] : std::string();
    files.push_back(entry);
  }
  // The pairs hold pointers, so neither list of paths is copied. Files are listed in the order
  // kept aside, removed, restored.
  for (const auto& [paths, action] : {std::pair{&result.removed, FileAction::kRemove}, std::pair{&result.restored, FileAction::kRestore}}) {
    for (const std::string& path : *paths) {
      Json entry = FileEntry(path, action);
      entry["reason"] = nullptr;
      files.push_back(entry);
    }
  }
  // Refusal and failure are each tied to their own outcome, so at most one of them is not null.
  // Each file kept aside counts as one warning.
  return Document({{"operation", "rollback"},
                   {"outcome", outcome},
                   {"refusal", OrNull(result.outcome == RollbackOutcome::kNothing ? result.refusal : std::string())},
                   {"failure", OrNull(result.outcome == RollbackOutcome::kFailed ? result.failure : std::string())},
                   {"destination", dest_dir},
                   {"backup", OrNull(result.backup)},
                   {"installed_release", OrNull(result.from)},
                   {"restored_release", OrNull(result.to)},
                   {"files", files},
                   {"kept_aside_in", OrNull(result.kept_aside.empty() ? std::string() : result.kept_aside_directory)},
                   {"warnings", static_cast<int>(result.kept_aside.size())}});
}
