// The signals the run handles, and a scope that holds them off.
#pragma once

#include <signal.h>

namespace platform::posix {

// SIGTERM, SIGHUP, the stops, SIGCONT and SIGWINCH.
sigset_t HandledSignals();

// Changes of the terminal mode are made with the handled signals held off,
// so a stop never finds the flags and the terminal disagreeing.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace platform::posix
