#include "platform/terminal/terminal_backend.hpp"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <exception>

#include <curses.h>

#include "platform/console/cp437.hpp"
#include "platform/console/key_decoder.hpp"
#include "platform/terminal/signal_guard.hpp"
#include "platform/terminal/size_notice.hpp"
#include "platform/terminal/terminal_colors.hpp"
#include "platform/terminal/terminal_probe.hpp"
#include "platform/terminal/wide_text.hpp"

namespace platform {
namespace {

constexpr int kEscapeDelayMs = 25;
constexpr int kNeededColumns = 80;
// xterm's window operation "resize to 25 rows and 80 columns", honoured by xterm and VTE.
constexpr char kAskForSize[] = "\x1b[8;25;80t";

// Whether the program has the terminal: whichever gives it back first, the destructor or a
// signal's handler, clears it.
volatile std::sig_atomic_t g_terminal_active = 0;

// The terminal as it was at the start, and the bytes that undo the screen's modes, prepared
// beforehand so that a fatal signal's handler only has to write them.
struct termios g_saved_termios;
bool g_have_saved_termios = false;
char g_reset_sequence[256];
std::size_t g_reset_length = 0;
std::string g_clear_sequence;  // after endwin, on a terminal without an alternate screen

// Async-signal-safe: write(2) and tcsetattr(3) only.
void restore_terminal_from_handler() {
  if (g_terminal_active == 0) return;
  g_terminal_active = 0;
  // CAN first: it cancels an escape sequence the program was cut off in the middle of.
  const char cancel = '\x18';
  ssize_t ignored = ::write(STDOUT_FILENO, &cancel, 1);
  if (g_reset_length > 0) ignored = ::write(STDOUT_FILENO, g_reset_sequence, g_reset_length);
  (void)ignored;
  if (g_have_saved_termios) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
}

// A signal that would give the terminal back from its handler is held off until the terminal
// library is done: cut off in the middle, it would find the terminal no longer active and
// leave it as the library had left it.
void restore_terminal() {
  if (g_terminal_active == 0) return;
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  curs_set(1);
  endwin();
  if (!g_clear_sequence.empty()) {
    std::fputs(g_clear_sequence.c_str(), stdout);
    std::fflush(stdout);
  }
  g_terminal_active = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Ends the program the way the signal would have, with the terminal given back first, so the
// shell sees the usual status (128 + signal number).
[[noreturn]] void end_by_signal(int sig) {
  restore_terminal();
  die_by_signal(sig);
}

void on_terminate() {
  restore_terminal_from_handler();
  if (std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: interner Fehler: %s\n", program_invocation_short_name, e.what());
    } catch (...) {
      std::fprintf(stderr, "%s: interner Fehler\n", program_invocation_short_name);
    }
  }
  std::abort();
}

// The background most cells have: a terminal without colours shows it as its own, and
// sets every other background off in reverse video.
int dominant_background(const Screen& screen) {
  std::array<int, 8> count{};
  for (int y = 1; y <= kRows; ++y)
    for (int x = 1; x <= screen.width; ++x)
      ++count[static_cast<std::size_t>((screen.at(x, y).attr >> 4) & 0x07)];
  return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
}

bool too_small() {
  return COLS < kNeededColumns || LINES < kRows;
}

}  // namespace

TerminalBackend::TerminalBackend() = default;

static std::string unknown_terminal_error() {
  const char* term = std::getenv("TERM");
  return std::string("das Terminal '") + (term != nullptr ? term : "") +
         "' ist unbekannt (TERM prüfen, z. B. TERM=xterm-256color)";
}

bool TerminalBackend::check(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "Standardeingabe und Standardausgabe müssen ein Terminal sein";
    return false;
  }
  switch (probe_terminal()) {
    case TerminalFit::fit:
      return true;
    case TerminalFit::unknown:
      error = unknown_terminal_error();
      return false;
    case TerminalFit::no_cursor_addressing: {
      const char* term = std::getenv("TERM");
      error =
          std::string("das Terminal '") + (term != nullptr ? term : "") +
          "' kann den Cursor nicht setzen – ein Terminal wie xterm nutzen (TERM=xterm-256color)";
      return false;
    }
  }
  return false;
}

std::unique_ptr<TerminalBackend> TerminalBackend::open(const TerminalOptions& options,
                                                       std::string& error) {
  if (!check(error)) return nullptr;
  // The screen is drawn with Unicode box and block characters: ask for UTF-8.
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  g_have_saved_termios = ::tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  std::unique_ptr<TerminalBackend> backend(new TerminalBackend());
  // The terminal library sets a SIGTSTP handler of its own where none is set, which redraws
  // from inside the handler and would take the terminal again even after the program gave it
  // back: the disposition from before is put back, and the guard handles every stop signal.
  struct sigaction tstp_before {};
  sigaction(SIGTSTP, nullptr, &tstp_before);
  // newterm, not initscr: initscr ends the program itself on a terminal it does not know.
  SCREEN* const screen = newterm(nullptr, stdout, stdin);
  sigaction(SIGTSTP, &tstp_before, nullptr);
  if (screen == nullptr) {
    error = unknown_terminal_error();
    return nullptr;
  }
  const std::string reset = terminal_reset_sequence();
  g_clear_sequence = screen_clearing_sequence();
  g_reset_length = std::min(reset.size(), sizeof g_reset_sequence);
  std::memcpy(g_reset_sequence, reset.data(), g_reset_length);
  g_terminal_active = 1;
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  leaveok(stdscr, FALSE);

  backend->signals_.emplace(restore_terminal_from_handler);
  std::set_terminate(on_terminate);

  backend->caps_ = color_caps(has_colors() ? (start_color(), COLORS) : 0, options.own_palette);
  backend->pairs_ = ColorPairs(COLOR_PAIRS);
  const char* term = std::getenv("TERM");
  backend->wide_text_ = wide_text_for(term != nullptr ? term : "", options.wide_text);
  return backend;
}

// The signals are given back after the terminal (signals_ is destroyed after the body), so
// that those that came meanwhile take their course with the terminal restored.
TerminalBackend::~TerminalBackend() {
  restore_terminal();
}

void TerminalBackend::check_signals() {
  if (const int sig = signals_->ending_signal()) end_by_signal(sig);
  bool redraw = signals_->take_resize();
  if (const int sig = signals_->take_stop_signal()) {
    stop_until_foreground(sig);
    redraw = true;
  }
  if (const int sig = signals_->ending_signal()) end_by_signal(sig);
  if (redraw) redraw_in_full();
}

void TerminalBackend::stop_until_foreground(int sig) {
  def_prog_mode();  // the modes to take again
  restore_terminal();
  // Continued in the background (bg, kill -CONT), the terminal is another job's: like any
  // full-screen program, it stops again as writing there would stop it (SIGTTOU), until the
  // shell continues it in the foreground (fg). A signal that ends it ends the wait.
  for (int stop = sig; signals_->ending_signal() == 0; stop = SIGTTOU) {
    signals_->stop_by(stop);
    const pid_t owner = ::tcgetpgrp(STDIN_FILENO);
    if (owner < 0) end_by_signal(SIGHUP);  // the terminal has gone away
    if (owner == ::getpgrp()) break;
    // The system drops the stop signals of a process group no shell looks after (orphaned): a
    // short wait keeps the loop from spinning there.
    struct timespec pause {
      0, 100000000L
    };
    ::ppoll(nullptr, 0, &pause, &signals_->wait_mask());
    signals_->take_stop_signal();  // it stops again anyway
  }
  if (signals_->ending_signal() != 0) return;
  // The shell's modes now are the ones to give back at the end.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  def_shell_mode();
  g_have_saved_termios = ::tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  g_terminal_active = 1;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// After a resize or a stop: the size asked anew, and the screen drawn again from nothing (the
// first refresh after a stop also puts the program's terminal modes back).
void TerminalBackend::redraw_in_full() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  shown_valid_ = false;
  notice_shown_ = false;
  clearok(curscr, TRUE);
  if (have_last_)
    present(last_);
  else
    refresh();
}

void TerminalBackend::draw_notice() {
  erase();
  mvaddstr(0, 0, size_notice(kNeededColumns, kRows, COLS, LINES).c_str());
  refresh();
}

void TerminalBackend::draw_cell(const Screen& screen, int x, int y, int screen_bg) {
  Cell cell = screen.at(x, y);
  char32_t glyph = cp437_to_unicode(cell.ch);
  // Black on black is drawn as a blank in grey on black, which looks the same.
  if ((cell.attr & 0x7F) == 0) {
    cell.attr = 0x07;
    glyph = U' ';
  }
  const TerminalStyle style = map_attribute(cell.attr, caps_, screen_bg);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.reverse) attrs |= A_REVERSE;
  short pair = 0;
  if (caps_.depth != ColorDepth::none) {
    const ColorPairs::Pair given = pairs_.pair_for(style.fg, style.bg);
    if (given.is_new)
      init_pair(given.number, static_cast<short>(style.fg), static_cast<short>(style.bg));
    pair = given.number;
  }
  // 40 columns: each cell is two terminal columns wide, so the screen keeps its shape.
  const bool wide = screen.width != kNeededColumns;
  const std::array<char32_t, 2> columns =
      wide ? wide_cell(glyph, wide_text_) : std::array<char32_t, 2>{glyph, 0};
  const int column = wide ? (x - 1) * 2 : x - 1;
  for (int i = 0; i < 2 && columns[i] != 0; ++i) {
    const wchar_t text[2] = {static_cast<wchar_t>(columns[i]), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(y - 1, column + i, &cc);
  }
}

void TerminalBackend::present(const Screen& screen) {
  if (&screen != &last_) {
    last_ = screen;
    have_last_ = true;
  }
  if (too_small()) {
    if (!notice_shown_) {
      // Ask the terminal to grow first; one that does reports it with a resize, and the
      // screen is drawn then.
      if (!asked_for_size_) {
        asked_for_size_ = true;
        std::fputs(kAskForSize, stdout);
        std::fflush(stdout);
      }
      draw_notice();
    }
    notice_shown_ = true;
    shown_valid_ = false;
    return;
  }
  asked_for_size_ = false;
  const bool full = !shown_valid_ || shown_.width != screen.width;
  if (full) erase();
  notice_shown_ = false;
  // Without colours the screen's background decides which cells stand out in reverse; when
  // it changes, every cell is drawn again.
  const int screen_bg = caps_.depth == ColorDepth::none ? dominant_background(screen) : 0;
  const bool restyle = full || screen_bg != shown_bg_;
  shown_bg_ = screen_bg;
  // Only changed cells are sent.
  for (int y = 1; y <= kRows; ++y)
    for (int x = 1; x <= screen.width; ++x)
      if (restyle || !(shown_.at(x, y) == screen.at(x, y))) draw_cell(screen, x, y, screen_bg);
  shown_ = screen;
  shown_valid_ = true;
  const int cursor_column =
      screen.width == kNeededColumns ? screen.cursor_x - 1 : (screen.cursor_x - 1) * 2;
  move(screen.cursor_y - 1, cursor_column);
  refresh();
}

void TerminalBackend::bell() {
  beep();
}

void TerminalBackend::read_input(int timeout_ms, KeyQueue& keys) {
  check_signals();
  int wait = timeout_ms;
  if (!pending_.empty()) {
    const int left = std::max(0, kEscapeDelayMs - static_cast<int>(monotonic_ms() - last_byte_ms_));
    wait = wait < 0 ? left : std::min(wait, left);
  }
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  struct timespec timeout {
    wait / 1000, static_cast<long>(wait % 1000) * 1000000L
  };
  // The ending signals and resizes are let in only for the wait itself, atomically.
  const int ready = ::ppoll(&input, 1, wait < 0 ? nullptr : &timeout, &signals_->wait_mask());
  check_signals();
  if (ready > 0) {
    // As much as the terminal's input buffer holds: a paste is read as one burst, the queue
    // keeps what fits, and a Ctrl+C behind it is seen now.
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count > 0) {
      pending_.append(buffer, static_cast<std::size_t>(count));
      last_byte_ms_ = monotonic_ms();
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      end_by_signal(SIGHUP);  // the terminal has gone away
    }
  }
  if (pending_.empty()) return;
  const bool idle = monotonic_ms() - last_byte_ms_ >= kEscapeDelayMs;
  DecodedKeys decoded = decode_keys(pending_, idle);
  pending_.erase(0, decoded.consumed);
  if (decoded.interrupt) end_by_signal(SIGINT);
  // Keys typed while the terminal is too small would act on a screen nobody sees.
  if (too_small()) return;
  if (keys.add(decoded.keys)) bell();
}

void TerminalBackend::poll_keys(KeyQueue& keys) {
  read_input(0, keys);
}

void TerminalBackend::wait_for_key(KeyQueue& keys) {
  while (keys.empty())
    read_input(-1, keys);
}

void TerminalBackend::pause(KeyQueue& keys, int ms) {
  const uint64_t deadline = monotonic_ms() + static_cast<uint64_t>(std::max(ms, 0));
  do {
    const uint64_t now = monotonic_ms();
    read_input(now >= deadline ? 0 : static_cast<int>(deadline - now), keys);
  } while (monotonic_ms() < deadline);
}

TimeOfDay TerminalBackend::time_of_day() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms / 10)};
}

}  // namespace platform
