#pragma once
// The way back from the installed release to the one before it is the newest backup whose run
// changed the release. Repeated upgrades of the same release and new installations over the
// board each keep backups of their own; pruning never removes that one, whatever number of
// backups it is asked to keep.

#include <string>

/// The backup directory of DestDir whose completed run went from one release to another, the
/// newest such that still fits the board; empty when there is none.
std::string WayBackBackup(const std::string& dest_dir);
