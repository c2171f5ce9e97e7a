// What the terminal database says of the terminal on standard output, asked without
// touching the terminal (kept apart: term.h's capability macros clash with ordinary names).
#pragma once

#include <string>

namespace platform {

enum class TerminalFit { fit, unknown, no_cursor_addressing };

// Whether $TERM names a terminal the database describes and that can place the cursor.
TerminalFit probe_terminal();

// The sequences that give the terminal of the running curses screen back (attributes and
// colours off, cursor shown, the normal screen back or else the screen cleared), padding
// removed, so that a signal
// handler can write them as they are.
std::string terminal_reset_sequence();

// On a terminal without an alternate screen (the Linux console): the sequence that clears the
// screen and puts the cursor at the top left, so that no frozen screen of the program stays
// behind the shell. Empty where the alternate screen takes the program's screen away.
std::string screen_clearing_sequence();

}  // namespace platform
