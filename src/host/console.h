#pragma once
// The console a command-line run writes to.

#include <string>
#include <string_view>

#include "host/output_stream.h"

namespace host {

/// True when this host's build shows the dialogs in a terminal (--text); the Windows build has
/// its Win32 dialogs only.
#ifdef _WIN32
inline constexpr bool kHasTerminalDialogs = false;
#else
inline constexpr bool kHasTerminalDialogs = true;
#endif

/// True when Stream is a terminal (not a file or a pipe).
bool IsTerminal(OutputStream stream);
/// True when standard input is a terminal.
bool StandardInputIsTerminal();

/// The width of the terminal Stream writes to, in columns; 80 when it is none or does not say.
int TerminalColumns(OutputStream stream);

/// When the terminal standard input reads from has hung up (the other end of its
/// pseudo-terminal closed), it gives nothing but the end of the input from then on, at once: a
/// full-screen library that waits for a key, or empties the input first, reads that end for ever.
/// Then this sends the program the hangup signal (SIGHUP), which never reaches a program that is
/// not the terminal's controlling process (started under setsid, say), and makes standard input's
/// descriptor and LibraryFd (the one such a library reads the terminal through; -1 for none) read
/// as an input that never has anything. True when the terminal had hung up. Windows ends a program
/// whose console closes: false there.
bool QuietHungUpTerminal(int library_fd);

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
