// A program on the real terminal backend that does what the suite's own programs never do:
// 't' throws an exception nobody catches; 's' gives the terminal back and then waits for
// SIGUSR1 and SIGUSR2 on handlers of its own, the first set before the terminal was taken,
// the second while the backend had it. The end-to-end tests check that the terminal comes
// back byte for byte and the process dies by SIGABRT with the reason shown, and that the
// backend leaves both handlers in place when it gives the terminal back.
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/console/console.hpp"
#include "platform/terminal/terminal_backend.hpp"

namespace {

volatile std::sig_atomic_t g_caught = 0;

void on_own_signal(int) {
  g_caught = g_caught + 1;
}

void own_handler(int sig) {
  struct sigaction action {};
  action.sa_handler = on_own_signal;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

}  // namespace

int main() {
  own_handler(SIGUSR1);
  std::string error;
  auto terminal = platform::TerminalBackend::open(platform::TerminalOptions{}, error);
  if (!terminal) return 2;
  {
    platform::Console con(*terminal);
    con.cprintf("SONDE: t wirft eine Ausnahme, s gibt das Terminal ab");
    const int key = con.getch();
    if (key == 't') throw std::runtime_error("die Sonde wirft");
    if (key != 's') return 0;
  }
  own_handler(SIGUSR2);
  terminal.reset();
  sigset_t both, before;
  sigemptyset(&both);
  sigaddset(&both, SIGUSR1);
  sigaddset(&both, SIGUSR2);
  sigprocmask(SIG_BLOCK, &both, &before);
  std::puts("SONDE: wartet auf SIGUSR1 und SIGUSR2");
  std::fflush(stdout);
  while (g_caught < 2)
    sigsuspend(&before);
  std::puts("SONDE: beide Signale bei den eigenen Handlern");
  return 0;
}
