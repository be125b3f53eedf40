#include "zip/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>

#include "host/directory_index.h"
#include "host/file.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "zip/libzip_handle.h"
#include "zip/member_name.h"
#include "host/text_encoding.h"
#include "zip/zip_file_source.h"
#include "zip/zip_member_kind.h"
#include "zip/zip_member_writers.h"
#include "zip/zip_reading_error.h"

namespace {

// Members planned ahead of the one being finished, at most; the workers write those meanwhile.
constexpr std::size_t kPlannedAhead = 16;
// Free space is counted down in whole blocks of at least this size.
constexpr std::uint64_t kSpaceBlock = 4096;

[[noreturn]] void Raise(std::string_view text) { throw ZipError(std::string(text)); }

std::string CannotOpenText(std::string_view path) {
  std::string text(kCannotOpenFile);
  text.replace(text.find("%s"), 2, path);
  return text;
}

// What tells one state of a file from another: a file rewritten or replaced differs in it, as long
// as its last change lies further back than the coarse ticks of file times.
struct FileIdentity {
  explicit FileIdentity(const host::FileStatus& info)
      : device(info.device), inode(info.inode), size(info.size), modified(info.modified), changed(info.changed) {}
  bool operator==(const FileIdentity&) const = default;

  /// True when the file was last changed at least a second ago, so that a change from now on
  /// shows in its identity.
  bool Settled() const {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return changed.seconds + 1 < now.count();
  }

  std::uint64_t device;
  std::uint64_t inode;
  std::int64_t size;
  host::FileTime modified;
  host::FileTime changed;
};

}  // namespace

struct OpenZipArchive {
  ZipHandle zip;
  FileIdentity identity;
  bool settled;                        ///< the identity was settled when the archive was opened
  std::string path;                    ///< as it was opened
  std::vector<ZipHandle> worker_zips;  ///< the workers' own handles of the same file
};

namespace {

// A stored name as the run log shows it: the archives' names are DOS names in code page 866.
std::string Shown(std::string_view stored) { return Cp866ToUtf8(stored); }

// A file of the extraction directory as the run log shows it: a host path, then a stored name.
std::string ShownTarget(std::string_view base_dir, std::string_view base) {
  return host::Join(base_dir, Shown(base));
}

// One Extract: decides about every member in archive order and finishes the members in that order
// while the writers write the data of the next ones.
class Extraction {
 public:
  Extraction(const ZipObserver& observer, OpenZipArchive& archive, const std::vector<std::string>& specs,
             std::string_view archive_name, std::string base_dir, const std::function<void(std::uint64_t)>& extracted)
      : observer_(observer),
        archive_(archive),
        specs_(specs),
        archive_name_(member_name::BaseName(archive_name)),
        base_dir_(std::move(base_dir)),
        base_entries_(base_dir_),
        extracted_(extracted) {}

  void Run();

 private:
  enum class MemberOutcome { kNotSelected, kDirectory, kSkipped, kWritten };
  struct PlannedMember {
    MemberOutcome outcome = MemberOutcome::kNotSelected;
    std::string log_line;              ///< logged when the member is finished
    std::string_view error;            ///< raised when the member is finished
    std::string error_cause;           ///< what libzip found, with the error
    std::string stored;                ///< the member's stored name
    std::string fatal;                 ///< logged, shown and raised as kFatalDllError when finished
    std::unique_ptr<MemberData> data;  ///< the member's data to be written
    bool flattened = false;            ///< its stored path leads outside
  };

  void ShowMessage(std::string_view text) const {
    if (observer_.show_message) observer_.show_message(text);
  }
  void LogLine(std::string_view line) const {
    if (observer_.log_line) observer_.log_line(line);
  }
  void Pump() const {
    if (observer_.pump) observer_.pump();
  }
  /// Logs and shows Reason, then raises kFatalDllError.
  [[noreturn]] void RaiseFatal(const std::string& reason) const {
    LogLine(reason);
    ShowMessage(reason);
    Raise(kFatalDllError);
  }
  bool MatchesSpecification(std::string_view name) const;
  /// Why a member is not written, or nullopt when it may be.
  std::optional<std::string> RefusalReason(std::uint64_t index, std::string_view stored, std::string_view base,
                                           std::string_view host_base) const;
  /// False when Declared bytes would not fit the base directory's free space, which Free then holds.
  bool Fits(std::uint64_t declared, std::uint64_t& free);
  /// What becomes of a member, decided in archive order while the members before it may still be
  /// written; a member to be written gets its empty file at once.
  PlannedMember PlanMember(std::uint64_t index);
  /// Carries out the plan once every member before it is done: logs or raises what the plan
  /// found, or waits for the member's data and keeps its file.
  MemberOutcome FinishMember(PlannedMember& member, MemberWriters& writers);
  /// Raises Text for the damaged member Stored, naming the archive, the member and Cause.
  [[noreturn]] void RaiseDamaged(std::string_view text, const std::string& stored, const std::string& cause) const {
    throw ZipError(std::string(text), archive_name_ + ": " + Shown(stored) + ": " + cause, stored);
  }
  /// One message for the members of an archive that were skipped or whose stored path led outside.
  void ShowIrregularMembers(std::size_t skipped, std::size_t flattened) const;

  const ZipObserver& observer_;
  OpenZipArchive& archive_;
  const std::vector<std::string>& specs_;
  const std::string archive_name_;
  const std::string base_dir_;
  // This run is the only writer of its TempDir: one listing serves every member's name test.
  host::DirectoryIndex base_entries_;
  // The base directory's free space as last asked, less what the members planned since then take.
  std::optional<std::uint64_t> free_space_;
  const std::function<void(std::uint64_t)>& extracted_;
};

void Extraction::Run() {
  const auto count = static_cast<std::uint64_t>(std::max<zip_int64_t>(zip_get_num_entries(archive_.zip.get(), 0), 0));
  // The members are finished in archive order, so that the log, the files and an error are the
  // same as when each member is written before the next is looked at. Declared before the
  // writers, the planned members outlive them: the workers stop before unfinished files go.
  std::deque<PlannedMember> planned;
  MemberWriters writers(archive_.zip.get(), archive_.path, archive_.identity.device, archive_.identity.inode,
                        archive_.worker_zips);
  const std::size_t ahead = writers.Parallel() ? kPlannedAhead : 1;
  std::size_t skipped = 0;
  std::size_t flattened = 0;
  std::uint64_t next = 0;
  bool stop = false;
  while (!planned.empty() || (next < count && !stop)) {
    while (next < count && !stop && planned.size() < ahead) {
      PlannedMember member = PlanMember(next++);
      if (member.outcome == MemberOutcome::kNotSelected) {
        Pump();
        continue;
      }
      if (member.data && writers.Parallel()) writers.Submit(member.data.get());
      stop = !member.error.empty() || !member.fatal.empty();
      planned.push_back(std::move(member));
    }
    if (planned.empty()) continue;
    const MemberOutcome outcome = FinishMember(planned.front(), writers);
    if (outcome == MemberOutcome::kSkipped) ++skipped;
    if (outcome == MemberOutcome::kWritten && planned.front().flattened) ++flattened;
    planned.pop_front();
    Pump();
  }
  ShowIrregularMembers(skipped, flattened);
}

bool Extraction::MatchesSpecification(std::string_view name) const { return ZipComponent::MatchesAny(specs_, name); }

}  // namespace

bool ZipComponent::MatchesAny(const std::vector<std::string>& specifications, std::string_view name) {
  for (const std::string& spec : specifications) {
    if (host::WildcardMatch(spec, name)) return true;
  }
  return false;
}

namespace {

void Extraction::ShowIrregularMembers(std::size_t skipped, std::size_t flattened) const {
  std::string text;
  if (skipped == 1) text = archive_name_ + ": 1 member was not extracted (see the run log).";
  if (skipped > 1) text = archive_name_ + ": " + std::to_string(skipped) + " members were not extracted (see the run log).";
  if (flattened > 0 && !text.empty()) text += "\n";
  if (flattened == 1)
    text += archive_name_ + ": 1 member whose stored path leads outside was extracted under its file name alone.";
  if (flattened > 1)
    text += archive_name_ + ": " + std::to_string(flattened) +
            " members whose stored paths lead outside were extracted under their file names alone.";
  if (!text.empty()) ShowMessage(text);
}

std::optional<std::string> Extraction::RefusalReason(std::uint64_t index, std::string_view stored,
                                                     std::string_view base, std::string_view host_base) const {
  if (auto reason = MemberKindRefusal(archive_.zip.get(), index, stored, base)) return reason;
  if (base_entries_.Exists(host_base)) return Shown(base) + " exists";
  return std::nullopt;
}

bool Extraction::Fits(std::uint64_t declared, std::uint64_t& free) {
  const std::uint64_t needed = (declared + kSpaceBlock - 1) / kSpaceBlock * kSpaceBlock;
  // The file system is asked once per extraction, and again whenever the count says a member may
  // not fit, so that "does not fit" always rests on the file system's own figure.
  if (!free_space_ || *free_space_ < needed) {
    free_space_ = host::FreeSpace(base_dir_);
    if (free_space_ && declared > *free_space_) {
      free = *free_space_;
      return false;
    }
  }
  if (free_space_) *free_space_ -= std::min(*free_space_, needed);
  return true;
}

Extraction::PlannedMember Extraction::PlanMember(std::uint64_t index) {
  PlannedMember member;
  zip_t* zip = archive_.zip.get();
  const char* raw_name = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
  const std::string stored = raw_name ? raw_name : "";
  const std::string_view base = member_name::BaseName(stored);
  if (!MatchesSpecification(base)) return member;
  member.outcome = MemberOutcome::kSkipped;
  // The one place where a member's DOS name becomes a name on this host.
  const std::string host_base = host::HostNameOfDosName(base);
  const std::string target = host::Join(base_dir_, host_base);
  if (stored.empty()) {
    member.log_line = "Skipped a member without a name";
    return member;
  }
  if (const auto reason = RefusalReason(index, stored, base, host_base)) {
    member.log_line = "Skipped " + Shown(stored) + ": " + *reason;
    if (IsDirectoryReason(*reason)) member.outcome = MemberOutcome::kDirectory;
    return member;
  }

  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(zip, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
    member.error = ReadingErrorText(zip_error_code_zip(zip_get_error(zip)));
    member.error_cause = zip_error_strerror(zip_get_error(zip));
    member.stored = stored;
    return member;
  }
  const std::uint64_t declared = info.size;
  if (std::uint64_t free = 0; !Fits(declared, free)) {
    member.fatal = "Cannot extract " + Shown(stored) + ": " + std::to_string(declared) + " bytes needed, " +
                   std::to_string(free) + " bytes free in " + base_dir_;
    return member;
  }

  host::File out = host::CreateNewFile(target, 0644);
  if (!out.IsOpen()) {
    if (errno == EEXIST) {
      member.log_line = "Skipped " + Shown(stored) + ": " + Shown(base) + " exists";
    } else if (errno == ENAMETOOLONG) {
      member.log_line = "Skipped " + Shown(stored) + ": name too long";
    } else {
      member.fatal = "Cannot write " + ShownTarget(base_dir_, base) + ": " + std::strerror(errno);
    }
    return member;
  }
  base_entries_.AddFile(host_base);
  member.outcome = MemberOutcome::kWritten;
  member.data = std::make_unique<MemberData>(index, declared, target, std::move(out));
  member.flattened = member_name::LeadsOutside(stored);
  return member;
}

Extraction::MemberOutcome Extraction::FinishMember(PlannedMember& member, MemberWriters& writers) {
  if (!member.log_line.empty()) LogLine(member.log_line);
  if (!member.error.empty()) RaiseDamaged(member.error, member.stored, member.error_cause);
  if (!member.fatal.empty()) RaiseFatal(member.fatal);
  if (!member.data) return member.outcome;
  MemberData& data = *member.data;
  const std::function<void()> pump = [this] { Pump(); };
  if (writers.Parallel())
    writers.Await(data, pump);
  else
    writers.WriteHere(data, pump);
  if (data.result == MemberData::Result::kDamaged) {
    const char* stored = zip_get_name(archive_.zip.get(), data.index, ZIP_FL_ENC_RAW);
    RaiseDamaged(data.damage, stored ? stored : "", data.damage_cause);
  }
  if (data.result != MemberData::Result::kWritten)
    RaiseFatal("Cannot write " + ShownTarget(host::DirectoryOf(data.target), host::DosNameOfHostName(member_name::BaseName(data.target))) + ": " +
               std::strerror(data.write_error));
  data.partial.Keep();
  if (extracted_) extracted_(data.declared);
  return member.outcome;
}

}  // namespace

ZipComponent::ZipComponent(ZipObserver observer) : observer_(std::move(observer)) {}

ZipComponent::~ZipComponent() = default;

void ZipComponent::SetZipFilename(std::string_view path) {
  zip_filename_ = path;
  std::unique_ptr<OpenZipArchive> previous = std::move(archive_);
  archive_missing_ = true;
  const auto show_message = [this](std::string_view text) {
    if (observer_.show_message) observer_.show_message(text);
  };
  const std::string resolved = host::ResolvePath(path);
  host::File fd = host::OpenForReading(resolved);
  if (!fd.IsOpen()) {
    if (errno == ENOENT || errno == ENOTDIR) return;
    Raise(CannotOpenText(path));
  }
  const std::optional<host::FileStatus> status = fd.Status();
  if (!status || status->kind != host::EntryKind::kRegular) Raise(CannotOpenText(path));
  const host::FileStatus& info = *status;
  archive_missing_ = false;
  // The schedule unpacks one archive for several stages: an unchanged file keeps the directory that
  // was read and checked for the first of them.
  if (previous && previous->settled && previous->identity == FileIdentity(info)) {
    archive_ = std::move(previous);
    if (zip_get_num_entries(archive_->zip.get(), 0) <= 0) show_message(kNoValidZipEntries);
    return;
  }
  previous.reset();

  int error = 0;
  ZipHandle zip = OpenWindowedArchive(fd, ZIP_RDONLY | ZIP_CHECKCONS, error);
  if (!zip) {
    if (error == ZIP_ER_NOZIP && !HasEntryHeader(fd)) {
      show_message(kNoValidZipEntries);
      return;
    }
    Raise(ReadingErrorText(error));
  }
  if (zip_get_num_entries(zip.get(), 0) <= 0) show_message(kNoValidZipEntries);
  const FileIdentity identity(info);
  archive_ = std::make_unique<OpenZipArchive>(OpenZipArchive{std::move(zip), identity, identity.Settled(), resolved, {}});
}

void ZipComponent::Extract() {
  if (archive_missing_) {
    if (observer_.show_message)
      observer_.show_message(std::string(kNoZipFileSpecified) + "\n" + zip_filename_ + " was not found.");
  } else if (archive_) {
    if (host::IsEnterableDirectory(base_dir_)) {
      Extraction(observer_, *archive_, spec_args_, zip_filename_, host::ResolvePath(base_dir_), extracted_).Run();
    } else if (observer_.log_line) {
      observer_.log_line("Cannot extract " + zip_filename_ + ": " + base_dir_ + " is not a directory");
    }
  }
  spec_args_.clear();
}
