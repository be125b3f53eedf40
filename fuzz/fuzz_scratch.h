#pragma once
// A scratch directory for one fuzzing process, emptied before every input.

#include <string>

/// The scratch directory, created on first use; every entry in it is removed.
const std::string& FreshScratchDirectory();
