#pragma once
// Whoever runs an installation may watch the changes it makes to the destination, each before it
// is made: the upgrade's backup keeps what is replaced, the history counts, the dry run lists.

#include <cstddef>
#include <string>
#include <string_view>

class InstallationWatcher {
 public:
  virtual ~InstallationWatcher() = default;
  /// Before a kept member is placed: InstalledPath is the file it becomes, PlacedPath the name it
  /// is written under now (the held message file differs), BytesPath the file that holds its
  /// bytes. False stops the run before the file is placed; Error says why.
  virtual bool BeforePlacement(const std::string& installed_path, const std::string& placed_path,
                               const std::string& bytes_path, std::string& error) = 0;
  /// The file a kept member's bytes are compared with before it is placed as InstalledPath (a
  /// looked-up path): that file itself, unless the watcher runs the installation on copies.
  virtual std::string ComparedFile(const std::string& installed_path) { return installed_path; }
  /// A kept member whose bytes the file at InstalledPath holds already: it stays as it is, and
  /// BeforePlacement is not called for it.
  virtual void Unchanged(const std::string& /*installed_path*/) {}
  /// Before a file of the destination is rewritten in place of the old one (a control file, the
  /// main message file) with Contents. False leaves it as it is; Error says why.
  virtual bool BeforeRewrite(const std::string& path, std::string_view contents, std::string& error) = 0;
  /// A control file was rewritten by Count instructions of the update script.
  virtual void Rewritten(const std::string& /*path*/, std::size_t /*count*/) {}
  /// The update script's instructions on a control file left its bytes as they were.
  virtual void LeftAsItWas(const std::string& /*path*/) {}
  /// An extracted member that the stage does not keep, and why.
  virtual void PassedOver(std::string_view /*member*/, std::string_view /*reason*/) {}
  /// An instruction of the update script that is not applied, and why.
  virtual void NotApplied(std::string_view /*file_name*/, std::string_view /*reason*/) {}
  /// The update script (its path) is about to be carried out.
  virtual void ScriptStarts(const std::string& /*script_path*/) {}
  /// A version line of the update script passed while it is carried out.
  virtual void ScriptVersionLine(std::string_view /*version*/) {}
};
