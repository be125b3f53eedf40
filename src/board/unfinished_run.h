#pragma once
// A board whose newest backup holds a rollback that did not finish, or a run that never ended
// (killed, power lost), is partly one installation and partly another: no run but the rollback
// may build on it.

#include <optional>
#include <string>

/// The refusal for any run on DestDir other than a rollback, or nullopt when its newest backup
/// holds no unfinished rollback and no run that never ended, or belongs to another installation
/// than DestDir's (BoardIdentity). Reads only.
std::optional<std::string> UnfinishedRunRefusal(const std::string& dest_dir);
