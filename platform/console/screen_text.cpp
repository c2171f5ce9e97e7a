/*
 * Turns screen cells into UTF-8 through text_at, on which the row and whole-screen forms build.
 */
#include "platform/console/screen_text.hpp"

#include "platform/console/cp437.hpp"
#include "platform/console/utf8.hpp"

namespace platform {

std::string text_at(const Screen& screen, int x, int y, int length) {
  std::string out;
  // Columns count from 1, so the last one equals the width: at width 80, x = 79 gives at most two
  // cells.
  for (int i = 0; i < length && x + i <= screen.width; ++i)
    append_utf8(out, cp437_to_unicode(screen.at(x + i, y).ch));
  return out;
}

std::string row_text(const Screen& screen, int y) {
  return text_at(screen, 1, y, screen.width);
}

std::string screen_text(const Screen& screen) {
  std::string out;
  for (int y = 1; y <= kRows; ++y)
    out += row_text(screen, y) + "\n";
  return out;
}

}  // namespace platform
