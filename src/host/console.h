#pragma once
// The console a command-line run writes to.

#include <cstdio>

namespace host {

/// True when Stream is a terminal (not a file or a pipe).
bool IsTerminal(std::FILE* stream);

/// The width of the terminal Stream writes to, in columns; 80 when it is none or does not say.
int TerminalColumns(std::FILE* stream);

/// Makes the console, where there is one, show the UTF-8 text the program writes (Windows'
/// consoles show their own code page otherwise); the console's code page is put back at exit.
void ShowUtf8OnConsole();

}  // namespace host
