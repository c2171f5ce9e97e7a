#include "platform/terminal/signal_guard.hpp"

#include <unistd.h>

namespace platform {
namespace {

// What becomes of each signal while the program has the terminal. Every signal whose default
// action ends the process is here (the real-time ones are added by for_each_signal), so that
// none leaves the terminal raw; but SIGXFSZ, which every program ignores from its start (a
// write past the file-size limit then fails and is reported, with or without the terminal).
enum class Course {
  // Ends the program at its next wait, the terminal given back by the terminal library. Blocked
  // except while the program waits, and the wait lets them in atomically, so none can slip in
  // between the check and the wait.
  at_wait,
  // The terminal is given back at once by async-signal-safe calls, then the default action
  // runs, so the status (128 + n) and any core dump stay true: the faults, and every other
  // signal that would end the process.
  at_once,
  resize,
  // Stops the program at its next wait, the terminal given back first and taken again once it
  // is continued in the foreground (SignalGuard::stop_by); blocked like the ending ones.
  stop,
};

struct SignalCourse {
  int sig;
  Course course;
};

constexpr SignalCourse kSignals[] = {
    // The usual ways to end a program from outside: kill, a terminal that closes.
    {SIGTERM, Course::at_wait},
    {SIGHUP, Course::at_wait},
    {SIGINT, Course::at_wait},
    {SIGQUIT, Course::at_wait},
    {SIGWINCH, Course::resize},
    // Stop: from kill, or the terminal's own when the program reads or sets it from the
    // background.
    {SIGTSTP, Course::stop},
    {SIGTTIN, Course::stop},
    {SIGTTOU, Course::stop},
    // Faults, and the rest of those whose default ends the process.
    {SIGSEGV, Course::at_once},
    {SIGBUS, Course::at_once},
    {SIGFPE, Course::at_once},
    {SIGILL, Course::at_once},
    {SIGABRT, Course::at_once},
    {SIGTRAP, Course::at_once},
    {SIGSYS, Course::at_once},
    {SIGXCPU, Course::at_once},
    {SIGUSR1, Course::at_once},
    {SIGUSR2, Course::at_once},
    {SIGALRM, Course::at_once},
    {SIGPIPE, Course::at_once},
    {SIGVTALRM, Course::at_once},
    {SIGPROF, Course::at_once},
#ifdef SIGIO  // also SIGPOLL
    {SIGIO, Course::at_once},
#endif
#ifdef SIGPWR
    {SIGPWR, Course::at_once},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, Course::at_once},
#endif
#ifdef SIGEMT
    {SIGEMT, Course::at_once},
#endif
};

// Calls f(signal, course) for each signal of the table and each real-time signal (whose
// numbers the C library decides at run time).
template <typename F>
void for_each_signal(F&& f) {
  for (const SignalCourse& entry : kSignals)
    f(entry.sig, entry.course);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    f(sig, Course::at_once);
}

volatile std::sig_atomic_t g_ending_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_stop_signal = 0;
void (*g_give_back_terminal)() = nullptr;

void on_ending_signal(int sig) {
  g_ending_signal = sig;
}

void on_resize(int) {
  g_resized = 1;
}

void on_stop_signal(int sig) {
  g_stop_signal = sig;
}

void on_signal_at_once(int sig) {
  g_give_back_terminal();
  die_by_signal(sig);
}

using Handler = void (*)(int);

Handler handler_for(Course course) {
  switch (course) {
    case Course::at_wait:
      return on_ending_signal;
    case Course::at_once:
      return on_signal_at_once;
    case Course::resize:
      return on_resize;
    case Course::stop:
      return on_stop_signal;
  }
  return SIG_DFL;
}

}  // namespace

SignalGuard::SignalGuard(void (*give_back_terminal)()) {
  g_give_back_terminal = give_back_terminal;
  g_ending_signal = 0;
  g_resized = 0;
  g_stop_signal = 0;
  sigprocmask(SIG_SETMASK, nullptr, &wait_mask_);
  sigemptyset(&blocked_);
  for_each_signal([this](int sig, Course course) {
    const bool wakes = course != Course::at_once;
    if (wakes && sigismember(&wait_mask_, sig) == 0) sigaddset(&blocked_, sig);
  });
  sigprocmask(SIG_BLOCK, &blocked_, nullptr);

  for_each_signal([this](int sig, Course course) {
    // A signal that was ignored when the program started (nohup) stays ignored.
    struct sigaction previous {};
    if (sigaction(sig, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler_for(course);
    // While one handler gives the terminal back, no other signal cuts in.
    if (course == Course::at_once)
      sigfillset(&action.sa_mask);
    else
      sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a signal must wake a blocked wait
    if (sigaction(sig, &action, &previous) != 0) return;
    previous_[static_cast<std::size_t>(sig)] = previous;
    installed_[static_cast<std::size_t>(sig)] = true;
  });
}

SignalGuard::~SignalGuard() {
  for_each_signal([this](int sig, Course course) {
    if (!installed_[static_cast<std::size_t>(sig)]) return;
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == handler_for(course))
      sigaction(sig, &previous_[static_cast<std::size_t>(sig)], nullptr);
  });
  sigprocmask(SIG_UNBLOCK, &blocked_, nullptr);
}

int SignalGuard::ending_signal() const {
  return g_ending_signal;
}

bool SignalGuard::take_resize() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

int SignalGuard::take_stop_signal() {
  const int sig = g_stop_signal;
  g_stop_signal = 0;
  return sig;
}

void SignalGuard::stop_by(int sig) {
  struct sigaction stop {
  }, own{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(sig, &stop, &own);
  // While stopped the signals of a wait are let in: a stopped job is ended by a signal and a
  // SIGCONT behind it (the shell's kill), and that signal is to be seen as soon as it runs on.
  sigset_t stopped, before;
  stopped = wait_mask_;
  sigdelset(&stopped, sig);
  sigprocmask(SIG_SETMASK, &stopped, &before);
  raise(sig);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(sig, &own, nullptr);
}

void die_by_signal(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);  // a signal whose default is to be ignored
}

}  // namespace platform
