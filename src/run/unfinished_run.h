#pragma once
// A board whose newest backup holds a rollback that did not finish, or a run that never ended
// (killed, power lost), is partly one installation and partly another: no run but the rollback
// may build on it.

#include <string>

/// True when a run may build on DestDir: its newest backup holds no unfinished rollback and no run
/// that never ended, or belongs to another installation than DestDir's (BoardIdentity). Otherwise
/// false, with Refusal set to the refusal of any run but the rollback. Reads only.
bool CheckUnfinishedRun(const std::string& dest_dir, std::string& refusal);
