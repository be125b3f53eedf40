#pragma once
// The console a command-line run writes to.

#include <string>
#include <string_view>

#include "host/output_stream.h"

namespace host {

/// True when Stream is a terminal (not a file or a pipe).
bool IsTerminal(OutputStream stream);
/// True when standard input is a terminal.
bool StandardInputIsTerminal();

/// The width of the terminal Stream writes to, in columns; 80 when it is none or does not say.
int TerminalColumns(OutputStream stream);

/// Makes Ctrl-C typed at the terminal standard input reads from send the interrupt signal, as a
/// shell leaves it: full-screen libraries read it as a key.
void KeepInterruptKey();

/// Text as one word of a command typed into this host's shell: as it is when nothing in it needs
/// quoting, else quoted as a POSIX shell reads it here, as cmd and PowerShell read it on Windows.
std::string ShellWord(std::string_view text);

/// Makes standard output and error carry the program's bytes as they are, on every host (Windows'
/// C runtime would write each line end as CR LF), and a console, where there is one, show them as
/// the UTF-8 they are (its own code page is put back at exit).
void SetUpStandardStreams();

}  // namespace host
