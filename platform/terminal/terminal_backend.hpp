// The console backend for a real terminal, through ncursesw: the one module that sets the
// terminal up, restores it, and (through its SignalGuard) handles the signals that end, stop or
// resize the program.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/console/console.hpp"
#include "platform/os/clock.hpp"
#include "platform/terminal/signal_guard.hpp"
#include "platform/terminal/terminal_colors.hpp"
#include "platform/terminal/terminal_options.hpp"
#include "platform/terminal/wide_text.hpp"

namespace platform {

class TerminalBackend : public ConsoleBackend {
 public:
  // Whether the program can run on this terminal, without touching it: standard input and
  // output must be a terminal of a known type. Otherwise false, and `error` says why.
  static bool check(std::string& error);
  // Takes over the terminal. Returns null and sets `error` when check() fails.
  static std::unique_ptr<TerminalBackend> open(const TerminalOptions& options, std::string& error);
  ~TerminalBackend() override;  // gives the terminal back as it was

  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(const Screen& screen) override;
  void bell() override;
  void poll_keys(KeyQueue& keys) override;
  void wait_for_key(KeyQueue& keys) override;
  void pause(KeyQueue& keys, int ms) override;
  uint64_t now_ms() override { return monotonic_ms(); }
  TimeOfDay time_of_day() override;

 private:
  TerminalBackend();
  void read_input(int timeout_ms, KeyQueue& keys);
  void check_signals();
  // A stop signal: the terminal is given back as at the end, the program stops, and it takes
  // the terminal again once continued in the foreground; returns early (terminal given back)
  // when a signal that ends the program came meanwhile.
  void stop_until_foreground(int sig);
  void redraw_in_full();
  void draw_cell(const Screen& screen, int x, int y, int screen_bg);
  void draw_notice();

  std::string pending_;  // bytes of an unfinished key sequence
  uint64_t last_byte_ms_ = 0;
  Screen shown_;  // what the terminal shows now, cell by cell
  bool shown_valid_ = false;
  bool notice_shown_ = false;
  Screen last_;  // the last screen presented, redrawn after a resize
  bool have_last_ = false;
  bool asked_for_size_ = false;  // the terminal was asked to grow since it became too small
  int shown_bg_ = 0;             // the screen background the shown cells were styled for
  ColorCaps caps_;
  ColorPairs pairs_{0};
  WideText wide_text_ = WideText::fullwidth;
  // Set once the terminal is taken over; a start that fails leaves the signals untouched.
  std::optional<SignalGuard> signals_;
};

}  // namespace platform
