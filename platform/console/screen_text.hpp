// The text of a screen as UTF-8, for tests and for dumping a screen: what a person reads.
#pragma once

#include <string>

#include "platform/console/console.hpp"

namespace platform {

// `length` cells from (x, y) on, as their glyphs (code 0 reads as a blank).
std::string text_at(const Screen& screen, int x, int y, int length);
// A whole row of the current mode's width.
std::string row_text(const Screen& screen, int y);
// Every row, each followed by a line end.
std::string screen_text(const Screen& screen);

}  // namespace platform
