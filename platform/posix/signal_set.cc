/*
 * Blocks the handled signals for the lifetime of a scope object.
 */
#include "platform/posix/signal_set.h"

#include <initializer_list>

namespace platform::posix {

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : {SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH})
    sigaddset(&set, signalNumber);
  return set;
}

SignalsHeld::SignalsHeld() {
  sigset_t set = HandledSignals();
  sigprocmask(SIG_BLOCK, &set, &before_);
}

SignalsHeld::~SignalsHeld() {
  // Restores the saved mask instead of unblocking, so an inner scope leaves the signals held for
  // the outer one.
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace platform::posix
