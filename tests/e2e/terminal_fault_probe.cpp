// A program on the real terminal backend that fails in ways the suite's own programs never
// should: 't' throws an exception nobody catches. The end-to-end test checks that the
// terminal comes back byte for byte and the process dies by SIGABRT with the reason shown.
#include <stdexcept>
#include <string>

#include "platform/console/console.hpp"
#include "platform/terminal/terminal_backend.hpp"

int main() {
  std::string error;
  auto terminal = platform::TerminalBackend::open(platform::TerminalOptions{}, error);
  if (!terminal) return 2;
  platform::Console con(*terminal);
  con.cprintf("SONDE: t wirft eine Ausnahme");
  if (con.getch() == 't') throw std::runtime_error("die Sonde wirft");
  return 0;
}
