// Boxes of equal-width rows of double-line characters, written into a window exactly as wide.
#pragma once

#include <string>
#include <vector>

#include "platform/console/console.hpp"

namespace platform {

// Writes the rows one after another with cprintf: each fills the window's width, so the
// cursor wraps to the next row. The last row goes through printf, so that where the box fills
// the window to its last row, no wrap scrolls it.
void write_box_rows(Console& con, const std::vector<std::string>& rows);

// "╔" + inner × "═" + "╗", "║" + inner blanks + "║", "╚" + inner × "═" + "╝".
std::string box_top(int inner);
std::string box_empty(int inner);
std::string box_bottom(int inner);

}  // namespace platform
