#pragma once
// A scratch directory for one fuzzing process, emptied before every input.

#include <string>

/// The scratch directory, created on first use in memory (/dev/shm) where the host has it, so
/// that the syncs of replaced files cost nothing; every entry in it is removed.
const std::string& FreshScratchDirectory();

/// Writes Bytes as the whole file Path.
void WriteScratchFile(const std::string& path, const std::string& bytes);

/// The whole file Path; empty when it cannot be read.
std::string ReadScratchFile(const std::string& path);
