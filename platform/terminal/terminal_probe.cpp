#include "platform/terminal/terminal_probe.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace platform {

namespace {

bool present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// A capability's text without its $<…> padding delays, which only a terminal driver acts on.
std::string without_padding(const char* capability) {
  std::string text;
  if (!present(capability)) return text;
  for (const char* p = capability; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      while (*p != '\0' && *p != '>')
        ++p;
      if (*p == '\0') break;
      continue;
    }
    text += *p;
  }
  return text;
}

}  // namespace

TerminalFit probe_terminal() {
  // setupterm only reads the description; it writes nothing to the terminal.
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return TerminalFit::unknown;
  const bool addressable = present(tigetstr("cup"));
  del_curterm(cur_term);
  cur_term = nullptr;
  return addressable ? TerminalFit::fit : TerminalFit::no_cursor_addressing;
}

std::string terminal_reset_sequence() {
  std::string text;
  for (const char* name : {"sgr0", "op", "cnorm", "rmcup"})
    text += without_padding(tigetstr(name));
  return text + screen_clearing_sequence();
}

std::string screen_clearing_sequence() {
  if (present(tigetstr("smcup"))) return "";
  return without_padding(tigetstr("clear"));
}

}  // namespace platform
