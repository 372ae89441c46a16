// Process-level stand-ins: the command tail, redirection, standard output,
// Ctrl-C and the exit of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host_error.h"

namespace platform {

// Sets up the signals (Ctrl-C ignored for the whole run), decides the
// redirection flags and sets up the screen (the terminal's, or an invisible
// 80 x 25).
void StartPlatform(int argc, char** argv);

// The whole command line after the program's name, in code page 437, ended
// at the first CR or NUL: on POSIX the arguments as Windows' command line
// holds them, joined with single blanks, one that is empty or holds a blank
// or tab in double quotes.
std::string RawCommandTail();
std::string JoinArguments(int argc, char** argv);  // the same, from any list
// A tail typed on one line, ended at its first CR or NUL.
std::string EndedTail(std::string_view typed);
// The first character of the command line that code page 437 has not (it
// stands as "?" in the tail); 0 when there is none.
char32_t TailCharacterLacking();

bool StdoutRedirected();
bool StdinRedirected();

// The identity of the file standard output writes to, as HostStatus gives
// a file's; false when it has none (a console, a capture of the tests).
bool StdoutIdentity(uint64_t& device, uint64_t& inode);
// From now on standard output takes nothing: for a run whose standard
// output is its input, whose report must not go into that file.
void DiscardStdout();

// The line end of the host's own text: LF on POSIX, CR LF on Windows. The
// DOS-era screens keep their CR LF on every host.
std::string_view HostLineEnd();

// True where "/?" alone asks for the usage, as every Windows command has it.
bool HostTakesSlashHelp();

// True where commands are typed into cmd (its for loop, copy and type),
// false where into a Unix shell: the advice on standard error gives the
// commands the user has.
bool HostShellIsCmd();

// Standard output bytes, buffered. Returns no error, or the failure of a
// write.
HostError WriteStdout(std::string_view bytes);
HostError FlushStdout();

// One message to standard error, unbuffered. In tests with a console
// capture it is dropped, unless UseTestStderr (testing.h) gave it a place.
void WriteStderr(std::string_view bytes);

// True when standard output is the terminal or console the screen holds
// and standard error writes to it too: a line for standard error then goes
// as console text, which the screen keeps among its rows instead of being
// drawn over. Never with the tests' captures.
bool StderrOnScreen();

void Pause(int milliseconds);

// Flushes standard output, leaves the terminal clean, writes `lastWords` to
// standard error (below the run's rows when that is the terminal) and exits.
[[noreturn]] void ExitProcess(int code, std::string_view lastWords = {});

// For a run with no memory left even for the screen: standard output is
// flushed, `lastBytes` written straight after it, the terminal mode and
// colours put back without a last draw, `lastWords` written to standard
// error, and the process exits.
[[noreturn]] void ExitAtOnce(std::string_view lastBytes, int code, std::string_view lastWords);

}  // namespace platform
