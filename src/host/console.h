#pragma once
// The console a command-line run writes to.

#include <cstdio>

namespace host {

/// True when Stream is a terminal (not a file or a pipe).
bool IsTerminal(std::FILE* stream);

/// The width of the terminal Stream writes to, in columns; 80 when it is none or does not say.
int TerminalColumns(std::FILE* stream);

}  // namespace host
