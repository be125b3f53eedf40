#pragma once
// The names of the program's own files in the destination: backups, history, lock, recorded
// choices and temporary files. They are never kept, restored or removed as installed files.

#include <string>
#include <string_view>

#include "installation/own_names.h"

/// True for the name of one of the program's own files or directories in the destination.
bool IsProgramOwnName(std::string_view name);

/// Name with ASCII letters in lower case: names in the destination are compared ignoring case.
std::string FoldedName(std::string_view name);
