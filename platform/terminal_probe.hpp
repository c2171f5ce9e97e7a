// What the terminal database says of the terminal on standard output, asked without
// touching the terminal (kept apart: term.h's capability macros clash with ordinary names).
#pragma once

namespace platform {

// True when $TERM names a terminal the database describes.
bool terminal_type_known();

}  // namespace platform
