// The platform's seams for the tests: stand-ins for the process's exit,
// its console and standard error and the host's files. The programs never
// call them: only tests/ and fuzz/ include this header; process.cc and
// host_files.cc define them beside the state they swap.
#pragma once

#include <string>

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
