// The signals while the program has the terminal: the ones that would end it either end it at
// its next wait or give the terminal back before they take their course, a stop signal is
// taken at the next wait, and a resize is noted. Undone on destruction, and only as far as it was
// done.
#pragma once

#include <array>
#include <csignal>

namespace platform {

class SignalGuard {
 public:
  // Installs the handlers and blocks the signals that end the program at its wait.
  // `give_back_terminal` runs in the handler of a signal that ends the program at once, before
  // the signal's default action: it must be async-signal-safe. One guard at a time.
  explicit SignalGuard(void (*give_back_terminal)());
  // Puts back each disposition it replaced, unless the program has meanwhile set a handler of
  // its own, and unblocks the signals it blocked. A signal that came meanwhile then takes the
  // course it had before.
  ~SignalGuard();

  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // The signal mask the program had before: in force only while it waits, which lets the
  // ending signals and resizes in (for ppoll and its kind).
  const sigset_t& wait_mask() const { return wait_mask_; }
  // The signal that is to end the program at its wait, or 0.
  int ending_signal() const;
  // Whether the terminal was resized since the last call.
  bool take_resize();
  // The stop signal (SIGTSTP, SIGTTIN, SIGTTOU) that came since the last call, or 0.
  int take_stop_signal();
  // Lets the stop signal `sig` take its default course now: the program stops, and this
  // returns once it is continued, its handler and the signal mask as before.
  void stop_by(int sig);

 private:
  sigset_t wait_mask_;
  sigset_t blocked_;  // those of the waking signals that were not blocked before
  std::array<struct sigaction, NSIG> previous_{};
  std::array<bool, NSIG> installed_{};
};

// Lets the default action of `sig` happen now, its handler set aside and the signal unblocked;
// where that action is to ignore it, the program ends with the status 128 + sig all the same.
[[noreturn]] void die_by_signal(int sig);

}  // namespace platform
