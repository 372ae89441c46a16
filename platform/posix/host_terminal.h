// The POSIX terminal as the shared mirror's host terminal.
#pragma once

#include "platform/code_page.h"
#include "platform/host_terminal.h"

namespace platform::posix {

// The terminal on `fd` as the mirror draws on it: escape sequences in
// `charset`, its size and cursor asked of it, and job control's say on when
// it may be drawn on where `fd` is the controlling terminal. There is one:
// a call starts it afresh. OpenTerminal opens it on standard output.
HostTerminal& TerminalOn(int fd, Charset charset);

}  // namespace platform::posix
