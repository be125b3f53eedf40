#pragma once
// After Go refused a board that a killed run or an unfinished rollback left half-changed, the
// setup dialog offers to roll it back.

#include <functional>
#include <string>
#include <string_view>

#include "board/destination_lock.h"

/// When DestDir is such a board, asks "Restore the installation now?" with Ask; on yes, takes
/// Lock, rolls the board back and shows the rollback's summary with Show (or that another run
/// holds the board), and lets the lock go again. When other programs hold files the rollback
/// restores, their list is asked through Retry (true looks again, false stops with nothing
/// restored, the question having shown the list); without Retry the list is shown.
void OfferRollback(const std::string& dest_dir, DestinationLock& lock,
                   const std::function<bool(std::string_view)>& ask,
                   const std::function<void(std::string_view)>& show,
                   const std::function<bool(std::string_view)>& retry = {});
