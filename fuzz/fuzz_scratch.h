#pragma once
// A scratch directory for one fuzzing process, emptied before every input.

#include <string>

/// What a fuzzing process prints, followed by the directory and the reason, when it can make no
/// scratch directory; it then ends with kFuzzSetupProblemStatus (scripts/fuzz.sh tells this set-up
/// problem apart from a finding).
inline constexpr const char* kFuzzSetupProblem = "fuzz set-up problem: cannot make a scratch directory";
inline constexpr int kFuzzSetupProblemStatus = 77;

/// The scratch directory, created on first use in memory (/dev/shm) where the host can write
/// there, so that the syncs of replaced files cost nothing, else in the system's temporary
/// directory; every entry in it is removed.
const std::string& FreshScratchDirectory();

/// Writes Bytes as the whole file Path.
void WriteScratchFile(const std::string& path, const std::string& bytes);

/// The whole file Path; empty when it cannot be read.
std::string ReadScratchFile(const std::string& path);
