// The PC text console every screen draws on: a 25-row cell buffer in 40 or 80 columns,
// window, cursor, colours, formatted output, line and key input, delay and time of day.
// The model is the truth; a backend only shows it and feeds it keys and time.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/console/key_queue.hpp"

namespace platform {

enum TextModes : int { BW40 = 0, C40 = 1, BW80 = 2, C80 = 3 };

inline constexpr int kRows = 25;
inline constexpr int kMaxColumns = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // background << 4 | foreground
  bool operator==(const Cell&) const = default;
};

struct Screen {
  int width = kMaxColumns;  // 40 or 80
  std::array<Cell, kRows * kMaxColumns> cells{};
  int cursor_x = 1;  // screen column, 1-based
  int cursor_y = 1;  // screen row, 1-based

  Cell& at(int x, int y) { return cells[(y - 1) * kMaxColumns + (x - 1)]; }
  const Cell& at(int x, int y) const { return cells[(y - 1) * kMaxColumns + (x - 1)]; }
};

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// What a console needs from the outside world. Input arrives as key codes already decoded
// (an extended key as 0 and its scan code), into the console's bounded queue; the backend
// rings the bell when the queue says a burst of keys found it full.
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  virtual void present(const Screen& screen) = 0;
  virtual void bell() = 0;
  // Adds the keys that have arrived, without waiting.
  virtual void poll_keys(KeyQueue& keys) = 0;
  // Waits until a key is in the queue (it is called with none there).
  virtual void wait_for_key(KeyQueue& keys) = 0;
  // Lets `ms` milliseconds pass, adding the keys that arrive meanwhile.
  virtual void pause(KeyQueue& keys, int ms) = 0;
  virtual uint64_t now_ms() = 0;
  virtual TimeOfDay time_of_day() = 0;
};

class Console {
 public:
  explicit Console(ConsoleBackend& backend);

  void textmode(int mode);
  void window(int left, int top, int right, int bottom);
  void gotoxy(int x, int y);
  int wherex() const { return screen_.cursor_x - win_left_ + 1; }
  int wherey() const { return screen_.cursor_y - win_top_ + 1; }
  void clrscr();
  void textcolor(int color);
  void textbackground(int color);

  // Text in the current colours inside the window: wraps at its right edge and scrolls it.
  int cprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Text through standard output: sets the cells' characters and keeps their colours,
  // wraps and scrolls only at the screen's edge, shown at once.
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // "%d" or "%x" into a 16-bit variable; returns the number of values converted (0 or 1).
  int scanf(const char* format, int16_t* target);
  // With stdin: drops the unread rest of the last input line. Other streams: nothing.
  int fflush(std::FILE* stream);

  int getch();
  bool kbhit();
  void delay(int ms);
  TimeOfDay gettime() { return backend_.time_of_day(); }
  uint64_t now_ms() { return backend_.now_ms(); }

  // The model, for backends and tests.
  const Screen& screen() const { return screen_; }
  int width() const { return screen_.width; }
  int mode() const { return mode_; }
  uint8_t attribute() const { return static_cast<uint8_t>(bg_ << 4 | fg_); }
  const Cell& cell(int x, int y) const { return screen_.at(x, y); }
  bool has_unread_line() const { return line_pos_ < line_.size(); }
  std::size_t keys_waiting() const { return keys_.size(); }

 private:
  void put_window_text(std::string_view cp437);
  void put_stdout_text(std::string_view cp437);
  void scroll_window();
  void scroll_screen();
  void read_line();
  void present() { backend_.present(screen_); }

  ConsoleBackend& backend_;
  Screen screen_;
  int mode_ = C80;
  int win_left_ = 1, win_top_ = 1, win_right_ = kMaxColumns, win_bottom_ = kRows;
  int fg_ = 7, bg_ = 0;  // a PC text screen starts light grey on black
  KeyQueue keys_;        // typed keys not yet read by getch
  std::string line_;     // the last line typed for scanf; unread from line_pos_ on
  std::size_t line_pos_ = 0;
};

}  // namespace platform
