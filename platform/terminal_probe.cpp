#include "platform/terminal_probe.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace platform {

bool terminal_type_known() {
  // setupterm only reads the description; it writes nothing to the terminal.
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return false;
  del_curterm(cur_term);
  return true;
}

}  // namespace platform
