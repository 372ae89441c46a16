// What each host gives the shared process code (process.cc): the command
// tail as the host hands it over, whether the standard streams are the
// console, and the raw writes to them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host_error.h"

namespace platform::native {

// Takes each of the standard streams the run was started without (0, 1
// or 2 closed) with the null device, before anything else can open a file
// under that number and get the console text or the line on standard error.
void TakeClosedStreams();

// The command tail in code page 437, from `argv` or from the host's own
// command line; `lacking` is the first character the code page has not, 0
// when there is none.
std::string CommandTail(int argc, char** argv, char32_t& lacking);

bool StdoutIsConsole();
bool StdinIsConsole();
// Whether standard error is the very terminal or console standard output is.
bool StderrSharesConsole();

// LF, or CR LF where that ends the host's own lines.
std::string_view LineEnd();
// Whether "/?" is the host's way to ask a command for its usage.
bool TakesSlashHelp();
// Whether the user's commands are cmd's rather than a Unix shell's.
bool ShellIsCmd();

// All of the bytes to standard output: no error, or the failure of the
// write. `redirected` tells a file or pipe from the console.
HostError WriteOutput(std::string_view bytes, bool redirected);
// The identity of the file standard output writes to (device and inode, or
// volume serial and file index); false when it has none to tell.
bool StdoutIdentity(uint64_t& device, uint64_t& inode);

// All of the bytes to standard error; a failure leaves nowhere to tell of it.
void WriteError(std::string_view bytes);

// The last bytes of a run without memory, after what standard output holds,
// with the terminal left as the host needs for them to stand below the run.
void WriteLastBytes(std::string_view lastBytes, bool redirected);

}  // namespace platform::native
