// The seams the tests use: stand-ins for the process's exit, its console
// and standard error and the host's files, and state a test puts back
// between cases. The programs never call them: only the tests, and the
// files that define these, include this header.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class HostFiles;

// The hook runs instead of the exit and must not return (it throws);
// `lastWords` reach standard error before it. nullptr for the real exit.
using ExitHook = void (*)(int code);
void SetExitHook(ExitHook hook);

// Sets the redirection flags; with a capture, standard output goes there
// instead of file descriptor 1, and standard error nowhere.
void UseTestConsole(bool stdoutRedirected, bool stdinRedirected, std::string* capture);
// Standard error goes to `capture`; nullptr ends that.
void UseTestStderr(std::string* capture);

// Routes the file services through `host`; nullptr restores the real one.
void UseHostFiles(HostFiles* host);
// The process's real host, whatever Host() answers: for a test's host to
// pass calls on to.
HostFiles& RealHost();

}  // namespace platform

namespace common {

// The command tail service's rules on a raw tail of a test's choosing:
// leading blanks skipped, a to z upper-cased.
std::string CommandTailFrom(std::string_view rawTail);

}  // namespace common

namespace splitter {

// Forgets the display detection, as at program start.
void ResetDisplayDetection();

}  // namespace splitter
