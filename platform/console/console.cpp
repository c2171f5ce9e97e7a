/*
 * Keeps a text screen in memory and turns formatted output, cursor moves and typed keys into
 * changes of it. Output takes one of two paths: cprintf writes coloured text inside the window,
 * while printf writes characters across the whole screen, and both move the same cursor. Changes
 * reach the backend only through present(), which printf, kbhit and delay call each time and getch
 * calls before it waits. Line input is built on getch: scanf consumes a stored line and has
 * read_line fetch another once that is used up.
 */
#include "platform/console/console.hpp"

#include <cstdarg>

#include "platform/console/format.hpp"

namespace platform {
namespace {

constexpr uint8_t kStartAttribute = 0x07;    // light grey on black, as a PC's text screen starts
constexpr std::size_t kMaxLineLength = 126;  // as DOS line input: the rest is refused with a bell

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Letters get their hex value first and the radix then rules them out: 'a' is 10, which passes for
// radix 16 but gives -1 for radix 10.
int digit_value(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

}  // namespace

Console::Console(ConsoleBackend& backend) : backend_(backend) {
  for (Cell& cell : screen_.cells)
    cell = Cell{' ', kStartAttribute};
}

void Console::textmode(int mode) {
  mode_ = mode;
  screen_.width = (mode == BW40 || mode == C40) ? 40 : kMaxColumns;
  // Clears the full 80-column store even in a 40-column mode, because rows lie 80 cells apart
  // whatever the width.
  for (Cell& cell : screen_.cells)
    cell = Cell{' ', kStartAttribute};
  win_left_ = 1;
  win_top_ = 1;
  win_right_ = screen_.width;
  win_bottom_ = kRows;
  fg_ = kStartAttribute & 0x0F;
  bg_ = kStartAttribute >> 4;
  screen_.cursor_x = 1;
  screen_.cursor_y = 1;
}

// A rectangle that is reversed or leaves the screen is ignored, keeping the old window and cursor.
// The scroll and clear loops rely on these bounds to stay inside the cell array.
void Console::window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > screen_.width || bottom > kRows) return;
  if (left > right || top > bottom) return;
  win_left_ = left;
  win_top_ = top;
  win_right_ = right;
  win_bottom_ = bottom;
  screen_.cursor_x = left;
  screen_.cursor_y = top;
}

// Coordinates count from the window's corner: with the window at column 10, x = 1 is screen column
// 10. A target outside the window leaves the cursor where it was.
void Console::gotoxy(int x, int y) {
  const int sx = win_left_ + x - 1;
  const int sy = win_top_ + y - 1;
  if (x < 1 || y < 1 || sx > win_right_ || sy > win_bottom_) return;
  screen_.cursor_x = sx;
  screen_.cursor_y = sy;
}

void Console::clrscr() {
  for (int y = win_top_; y <= win_bottom_; ++y)
    for (int x = win_left_; x <= win_right_; ++x)
      screen_.at(x, y) = Cell{' ', attribute()};
  screen_.cursor_x = win_left_;
  screen_.cursor_y = win_top_;
}

void Console::textcolor(int color) {
  fg_ = color & 0x0F;
}

void Console::textbackground(int color) {
  // Only three bits are kept, so the top bit of the attribute stays clear; colour 9 becomes 1.
  bg_ = color & 0x07;
}

int Console::cprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat_cp437(format, args);
  va_end(args);
  // Nothing is presented here; the text shows at the next present(), for instance when getch
  // waits.
  put_window_text(text);
  return static_cast<int>(text.size());
}

int Console::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat_cp437(format, args);
  va_end(args);
  put_stdout_text(text);
  present();
  return static_cast<int>(text.size());
}

void Console::put_window_text(std::string_view text) {
  int& x = screen_.cursor_x;
  int& y = screen_.cursor_y;
  for (char c : text) {
    switch (c) {
      case '\n':
        // A line feed keeps the column, so window text needs "\r\n" to start a new line at the
        // left edge.
        if (++y > win_bottom_) {
          scroll_window();
          y = win_bottom_;
        }
        break;
      case '\r':
        x = win_left_;
        break;
      case '\a':
        backend_.bell();
        break;
      case '\b':
        if (x > win_left_) --x;
        break;
      default:
        // A cursor left outside the window (by printf) is brought back in first.
        if (x < win_left_) x = win_left_;
        if (y < win_top_) y = win_top_;
        if (x > win_right_) {
          x = win_left_;
          ++y;
        }
        if (y > win_bottom_) {
          scroll_window();
          y = win_bottom_;
        }
        screen_.at(x, y) = Cell{static_cast<uint8_t>(c), attribute()};
        // Past the last column the cursor goes on at the next row, scrolling at once.
        if (++x > win_right_) {
          x = win_left_;
          if (++y > win_bottom_) {
            scroll_window();
            y = win_bottom_;
          }
        }
        break;
    }
  }
}

void Console::put_stdout_text(std::string_view text) {
  int& x = screen_.cursor_x;
  int& y = screen_.cursor_y;
  // Unlike a line feed in window text, this also returns to column 1, and it ignores the window.
  auto next_row = [&] {
    x = 1;
    if (++y > kRows) {
      scroll_screen();
      y = kRows;
    }
  };
  for (char c : text) {
    switch (c) {
      case '\n':
        next_row();
        break;
      case '\r':
        x = 1;
        break;
      case '\a':
        backend_.bell();
        break;
      case '\b':
        if (x > 1) --x;
        break;
      default:
        screen_.at(x, y).ch = static_cast<uint8_t>(c);
        if (++x > screen_.width) next_row();
        break;
    }
  }
}

void Console::scroll_window() {
  // Rows are copied from the top down, so each is moved up before it is overwritten. A one-row
  // window skips this loop and is just blanked.
  for (int y = win_top_; y < win_bottom_; ++y)
    for (int x = win_left_; x <= win_right_; ++x)
      screen_.at(x, y) = screen_.at(x, y + 1);
  for (int x = win_left_; x <= win_right_; ++x)
    screen_.at(x, win_bottom_) = Cell{' ', attribute()};
}

void Console::scroll_screen() {
  for (int y = 1; y < kRows; ++y)
    for (int x = 1; x <= screen_.width; ++x)
      screen_.at(x, y) = screen_.at(x, y + 1);
  // The new bottom row keeps the colours that row had: standard output sets no colours.
  for (int x = 1; x <= screen_.width; ++x)
    screen_.at(x, kRows).ch = ' ';
}

int Console::getch() {
  // The screen is shown before blocking so that the user sees the prompt; a key already queued is
  // returned without a redraw. An extended key takes two calls: 0 first, then its scan code.
  if (keys_.empty()) {
    present();
    backend_.wait_for_key(keys_);
  }
  return keys_.take();
}

bool Console::kbhit() {
  // Presenting here keeps the display current in programs that loop on kbhit without ever waiting.
  present();
  backend_.poll_keys(keys_);
  return !keys_.empty();
}

void Console::delay(int ms) {
  present();
  backend_.pause(keys_, ms);
}

int Console::fflush(std::FILE* stream) {
  // Only the stored line is dropped; keys still waiting in `keys_` survive.
  if (stream == stdin) {
    line_.clear();
    line_pos_ = 0;
  }
  return 0;
}

// Collects keys until Enter and then replaces `line_`. The stored line ends in '\n', so it is
// never empty, even when Enter is the only key.
void Console::read_line() {
  std::string typed;
  for (;;) {
    const int key = getch();
    if (key == 0) {  // an extended key means nothing to line input: both its bytes go
      // Without this second read the scan code would be taken for typed text: 72 would appear as
      // 'H'.
      getch();
      continue;
    }
    if (key == 13) {
      put_stdout_text("\r\n");
      typed += '\n';
      break;
    }
    if (key == 8) {
      if (!typed.empty()) {
        typed.pop_back();
        // Steps back, overwrites the character with a blank and steps back again, since '\b' alone
        // only moves the cursor.
        put_stdout_text("\b \b");
        present();
      }
      continue;
    }
    if (key < 32 || key == 127) continue;
    // Enter and backspace are handled above, so a full line can still be finished or shortened.
    // The closing '\n' does not count towards the limit.
    if (typed.size() >= kMaxLineLength) {
      backend_.bell();
      continue;
    }
    typed += static_cast<char>(key);
    put_stdout_text(std::string_view(&typed.back(), 1));
  }
  line_ = typed;
  line_pos_ = 0;
}

int Console::scanf(const char* format, int16_t* target) {
  const std::string_view conversion(format);
  // Any format other than "%x" or "%X" is read as decimal.
  const int radix = conversion == "%x" || conversion == "%X" ? 16 : 10;
  // Blanks and line ends are skipped; a new line is read only when nothing is left unread.
  for (;;) {
    while (line_pos_ < line_.size() && is_blank(line_[line_pos_]))
      ++line_pos_;
    if (line_pos_ < line_.size()) break;
    read_line();
  }
  std::size_t pos = line_pos_;
  bool negative = false;
  if (line_[pos] == '+' || line_[pos] == '-') negative = line_[pos++] == '-';
  // The prefix is skipped only if a hex digit follows it. From "0xg" the 0 is converted and "xg"
  // stays unread.
  const bool hex_prefix = radix == 16 && pos + 2 < line_.size() && line_[pos] == '0' &&
                          (line_[pos + 1] == 'x' || line_[pos + 1] == 'X') &&
                          digit_value(line_[pos + 2], 16) >= 0;
  if (hex_prefix) pos += 2;
  // Digits accumulate modulo 65536, so 70000 gives 4464, and hex FFF0 is stored as -16. The
  // intermediate product is computed in int and cannot overflow it, as it stays below 2^20.
  uint16_t value = 0;
  const std::size_t first_digit = pos;
  while (pos < line_.size() && digit_value(line_[pos], radix) >= 0)
    value = static_cast<uint16_t>(value * radix + digit_value(line_[pos++], radix));
  // Text that does not convert stays unread, so later calls fail at once too.
  if (pos == first_digit) return 0;
  // The rest of the line is kept for the next call, so "12 34" serves two calls with one line
  // typed.
  line_pos_ = pos;
  *target = static_cast<int16_t>(negative ? static_cast<uint16_t>(-value) : value);
  return 1;
}

}  // namespace platform
