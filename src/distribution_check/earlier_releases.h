#pragma once
// The distributions of earlier releases that a check of the upgrade paths starts from: each one
// given, or a directory that holds several side by side.

#include <string>
#include <vector>

/// The distributions Given names: a directory that holds KBASE.ZIP is one; any other directory
/// stands for its subdirectories that hold one, in byte order of their names (none when it has
/// none, which the check of the path then reports). Duplicates are left out.
std::vector<std::string> EarlierReleases(const std::vector<std::string>& given);
