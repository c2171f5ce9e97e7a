/*
 * Shows a screen of character cells on a terminal through curses and gathers typed bytes into a
 * key queue. open() prepares the terminal and the signal handlers; present() then draws the cells
 * that differ from its copy of the last drawing. poll_keys(), wait_for_key() and pause() go
 * through read_input(), which also acts on signals: the handlers just set flags, and
 * check_signals() carries them out. The destructor and end_by_signal() share restore_terminal(),
 * whose flag keeps it from running twice.
 */
#include "platform/terminal_backend.hpp"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include <curses.h>

#include "platform/cp437.hpp"
#include "platform/key_decoder.hpp"
#include "platform/terminal_probe.hpp"

namespace platform {
namespace {

constexpr int kEscapeDelayMs = 25;
constexpr int kNeededColumns = 80;

// Zero means no signal has come. The handlers only store to these flags because curses calls must
// not be made inside a signal handler; check_signals() does the work later.
volatile std::sig_atomic_t g_ending_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
// Set only once newterm has succeeded, so a backend destroyed after a failed start does not call
// endwin().
bool g_terminal_active = false;

void on_ending_signal(int sig) {
  g_ending_signal = sig;
}
void on_resize(int) {
  g_resized = 1;
}

void restore_terminal() {
  if (!g_terminal_active) return;
  g_terminal_active = false;
  curs_set(1);
  endwin();
}

// Ends the program the way the signal would have, with the terminal given back first, so the
// shell sees the usual status (128 + signal number).
[[noreturn]] void end_by_signal(int sig) {
  restore_terminal();
  // The default action has to be back before raise(), or on_ending_signal() would merely record
  // the signal again. _Exit() is reached only if raise() returns, for instance with the signal
  // blocked.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  std::_Exit(128 + sig);
}

void install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a signal must wake a blocked poll
  sigaction(sig, &action, nullptr);
}

// DOS colour numbers in curses order: DOS 1 is blue, 4 red, 3 cyan, 6 brown.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Box characters that continue to the right, and the line that continues them when one
// cell is drawn two terminal columns wide.
char32_t right_continuation(char32_t glyph) {
  static const std::u32string_view kDouble = U"═╔╚╠╦╩╬╒╘╞╤╧╪";
  static const std::u32string_view kSingle = U"─┌└├┬┴┼╓╙╟╥╨╫";
  static const std::u32string_view kBlocks = U"█▓▒░▄▀";
  if (kDouble.find(glyph) != std::u32string_view::npos) return U'═';
  if (kSingle.find(glyph) != std::u32string_view::npos) return U'─';
  if (kBlocks.find(glyph) != std::u32string_view::npos) return glyph;
  return U' ';
}

}  // namespace

// Counts from the first call, which fixes `start`, and does not jump when the system clock is set,
// so two results can be subtracted to get a time span.
uint64_t monotonic_ms() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
}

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
  if (!terminal_type_known()) {
    error = unknown_terminal_error();
    return false;
  }
  return true;
}

std::unique_ptr<TerminalBackend> TerminalBackend::open(std::string& error) {
  if (!check(error)) return nullptr;
  // The screen is drawn with Unicode box and block characters: ask for UTF-8.
  std::setlocale(LC_ALL, "");
  // Runs before newterm because curses goes by the locale's character encoding; only LC_CTYPE is
  // replaced, so the user's other categories stay.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  std::unique_ptr<TerminalBackend> backend(new TerminalBackend());
  // newterm, not initscr: initscr ends the program itself on a terminal it does not know.
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    error = unknown_terminal_error();
    return nullptr;
  }
  g_terminal_active = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // Installed after newterm, so these handlers replace any the library has set for the same
  // signals.
  install(SIGTERM, on_ending_signal);
  install(SIGHUP, on_ending_signal);
  install(SIGINT, on_ending_signal);
  install(SIGQUIT, on_ending_signal);
  install(SIGWINCH, on_resize);

  backend->has_colors_ = has_colors();
  if (backend->has_colors_) {
    start_color();
    // Bright foregrounds of their own need 16 × 8 = 128 pairs; with fewer pairs or colours
    // draw_cell() uses bold instead. COLORS and COLOR_PAIRS are filled in by start_color(), which
    // therefore comes first.
    backend->colors16_ = COLORS >= 16 && COLOR_PAIRS >= 128;
    const int foregrounds = backend->colors16_ ? 16 : 8;
    for (int fg = 0; fg < foregrounds; ++fg)
      for (int bg = 0; bg < 8; ++bg) {
        // draw_cell() computes the same number, so both formulas must change together: light grey
        // 7 on blue 1 is pair 57.
        const int pair = fg * 8 + bg;
        if (pair == 0 || pair >= COLOR_PAIRS) continue;  // pair 0 is the terminal's own
        const short fore = static_cast<short>(kCursesColor[fg & 7] + (fg >= 8 ? 8 : 0));
        init_pair(static_cast<short>(pair), fore, kCursesColor[bg]);
      }
  }
  return backend;
}

TerminalBackend::~TerminalBackend() {
  restore_terminal();
}

void TerminalBackend::check_signals() {
  if (g_ending_signal != 0) end_by_signal(g_ending_signal);
  if (g_resized != 0) {
    // Cleared before the size is asked, so that a resize arriving during the redraw sets it again
    // and is handled by the next call.
    g_resized = 0;
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resize_term(size.ws_row, size.ws_col);
    // Every resize redraws in full.
    shown_valid_ = false;
    notice_shown_ = false;
    clearok(curscr, TRUE);
    if (have_last_) present(last_);
  }
}

void TerminalBackend::draw_notice() {
  erase();
  char notice[160];
  std::snprintf(notice, sizeof notice,
                "Das Terminal ist zu klein: nötig sind %d×%d Zeichen, es hat %d×%d.",
                kNeededColumns, kRows, COLS, LINES);
  mvaddnstr(0, 0, notice, -1);
  refresh();
}

void TerminalBackend::draw_cell(const Screen& screen, int x, int y) {
  const Cell cell = screen.at(x, y);
  int fg = cell.attr & 0x0F;
  const int bg = (cell.attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  if (!colors16_ && fg >= 8) {
    attrs |= A_BOLD;
    fg &= 7;
  }
  char32_t glyph = cp437_to_unicode(cell.ch);
  int pair = fg * 8 + bg;
  if (pair == 0) {  // black on black shows nothing: a blank on black looks the same
    pair = 7 * 8;
    glyph = U' ';
  }
  if (!has_colors_) {
    pair = 0;
    if (bg != 0) attrs |= A_REVERSE;
  }
  cchar_t cc;
  if (screen.width == kNeededColumns) {
    const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    setcchar(&cc, text, attrs, static_cast<short>(pair), nullptr);
    mvadd_wch(y - 1, x - 1, &cc);
    return;
  }
  // 40 columns: each cell is two terminal columns wide, so the screen keeps its shape.
  const int column = (x - 1) * 2;
  // The fullwidth forms follow ASCII's order from U+FF01, so A, 0x41, becomes U+FF21. One such
  // character fills both columns, so nothing is written to the second.
  if (glyph > U' ' && glyph < 0x7F) {
    const wchar_t text[2] = {static_cast<wchar_t>(glyph - 0x21 + 0xFF01), L'\0'};
    setcchar(&cc, text, attrs, static_cast<short>(pair), nullptr);
    mvadd_wch(y - 1, column, &cc);
    return;
  }
  const wchar_t first[2] = {static_cast<wchar_t>(glyph), L'\0'};
  const wchar_t second[2] = {static_cast<wchar_t>(right_continuation(glyph)), L'\0'};
  setcchar(&cc, first, attrs, static_cast<short>(pair), nullptr);
  mvadd_wch(y - 1, column, &cc);
  setcchar(&cc, second, attrs, static_cast<short>(pair), nullptr);
  mvadd_wch(y - 1, column + 1, &cc);
}

void TerminalBackend::present(const Screen& screen) {
  // check_signals() passes last_ itself for a redraw, which needs no copy. Otherwise the copy is
  // made even when the terminal is too small, so that growing it brings up the newest screen.
  if (&screen != &last_) {
    last_ = screen;
    have_last_ = true;
  }
  if (COLS < kNeededColumns || LINES < kRows) {
    if (!notice_shown_) draw_notice();
    notice_shown_ = true;
    shown_valid_ = false;
    return;
  }
  // A change of width moves cells to other terminal columns, so drawing only the differences from
  // shown_ would leave stale characters behind.
  const bool full = !shown_valid_ || shown_.width != screen.width;
  if (full) erase();
  notice_shown_ = false;
  // Only changed cells are sent.
  for (int y = 1; y <= kRows; ++y)
    for (int x = 1; x <= screen.width; ++x)
      if (full || !(shown_.at(x, y) == screen.at(x, y))) draw_cell(screen, x, y);
  shown_ = screen;
  shown_valid_ = true;
  const int cursor_column =
      screen.width == kNeededColumns ? screen.cursor_x - 1 : (screen.cursor_x - 1) * 2;
  // Comes after the cells because mvadd_wch() moves the cursor too; in 40 columns cursor_x 5 lands
  // on column 8.
  move(screen.cursor_y - 1, cursor_column);
  refresh();
}

void TerminalBackend::bell() {
  beep();
}

void TerminalBackend::read_input(int timeout_ms, std::deque<uint8_t>& keys) {
  check_signals();
  int wait = timeout_ms;
  if (!pending_.empty()) {
    // Limits the wait to what is left of the 25 ms for an unfinished sequence: 10 ms after its
    // last byte even an endless wait becomes 15.
    const int left = std::max(0, kEscapeDelayMs - static_cast<int>(monotonic_ms() - last_byte_ms_));
    wait = wait < 0 ? left : std::min(wait, left);
  }
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  const int ready = ::poll(&input, 1, wait);
  check_signals();
  if (ready > 0) {
    char buffer[256];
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
  keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
  pending_.erase(0, decoded.consumed);
  // raw() keeps the terminal from turning keys into signals, so an interrupt found among the bytes
  // has to end the program from here.
  if (decoded.interrupt) end_by_signal(SIGINT);
}

void TerminalBackend::poll_keys(std::deque<uint8_t>& keys) {
  read_input(0, keys);
}

void TerminalBackend::wait_for_key(std::deque<uint8_t>& keys) {
  // Keys already queued do not count: only a new one ends the wait. The loop is needed because
  // read_input() can return without any, as after a resize.
  const std::size_t before = keys.size();
  while (keys.size() == before)
    read_input(-1, keys);
}

void TerminalBackend::pause(std::deque<uint8_t>& keys, int ms) {
  const uint64_t deadline = monotonic_ms() + static_cast<uint64_t>(std::max(ms, 0));
  // Reads at least once even for zero or negative ms. Keys do not shorten the pause: one after 30
  // of 100 ms is followed by a read of up to 70.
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
