// A trainer on the headless console and the simulated bench, for the exercise screen's tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/screen_text.hpp"
#include "tests/support/headless_backend.hpp"
#include "tests/support/run_screen.hpp"
#include "tests/support/test_bench.hpp"
#include "trainer/mervolt.hpp"

namespace mervolt {

constexpr uint8_t kLightRedOnBlue = 0x1C;

// Glyph rows as the tests write them: '#' a full block, '.' a blank cell.
using GlyphRows = std::array<std::string, 6>;

inline const GlyphRows kDigitRows[10] = {
    {"###", "#.#", "#.#", "#.#", "#.#", "###"}, {"..#", ".##", "..#", "..#", "..#", "..#"},
    {"###", "..#", "###", "#..", "#..", "###"}, {"###", "..#", ".##", "..#", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#", "..#"}, {"###", "#..", "###", "..#", "#.#", "###"},
    {"###", "#.#", "#..", "###", "#.#", "###"}, {"###", "#.#", "..#", "..#", "..#", "..#"},
    {"###", "#.#", "###", "#.#", "#.#", "###"}, {"###", "#.#", "###", "..#", "..#", "###"},
};
inline const GlyphRows kEqualsRows = {"...", "###", "...", "###", "...", "..."};
inline const GlyphRows kMinusRows = {"...", "...", "###", "...", "...", "..."};
inline const GlyphRows kPlusRows = {"...", ".#.", "###", ".#.", "...", "..."};

// The headless backend, also noting the screen shown at every pause (a hint is on view only
// during its pause) and how many times the port monitor came on the screen.
class TrainerBackend : public platform::HeadlessBackend {
 public:
  void present(const platform::Screen& screen) override {
    HeadlessBackend::present(screen);
    const bool monitor = screen.width == 80 && platform::text_at(screen, 3, 1, 11) == "Bezeichnung";
    if (monitor && !on_monitor_) ++monitor_showings;
    on_monitor_ = monitor;
  }
  void pause(platform::KeyQueue& keys, int ms) override {
    at_pause.push_back(last_presented());
    HeadlessBackend::pause(keys, ms);
  }

  int monitor_showings = 0;
  std::vector<platform::Screen> at_pause;

 private:
  bool on_monitor_ = false;
};

// The bench with the trainer's circuit, and a trainer on it; `recorded`, one on the recording
// port, for byte-exact checks of the exchange.
class TrainerTest : public ::testing::Test, protected testsupport::TestBench<TrainerBackend> {
 protected:
  TrainerTest() : TestBench(platform::Circuit::adder_bcd) {}

  // Runs a procedure until it returns or waits for a key the script does not have; returns
  // whether it returned.
  bool run(const std::function<void()>& procedure) {
    return testsupport::runs_to_return(procedure);
  }

  std::string text(int x, int y, int length) {
    return platform::text_at(con.screen(), x, y, length);
  }

  // The 3 x 6 cells from (x, y) on: '#' for the full block, '.' for a blank, the character
  // itself for anything else.
  static GlyphRows glyph_of(const platform::Screen& screen, int x, int y) {
    GlyphRows rows;
    for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < 3; ++c) {
        const uint8_t ch = screen.at(x + c, y + r).ch;
        rows[r] += ch == 219 ? '#' : ch == ' ' ? '.' : static_cast<char>(ch);
      }
    }
    return rows;
  }
  GlyphRows glyph_at(int x, int y) { return glyph_of(con.screen(), x, y); }

  // Writes 'x' into the 3 x 6 cells from (x, y), so that a test sees which cells a glyph
  // leaves alone.
  void mark(int x, int y) {
    for (int r = 0; r < 6; ++r) {
      con.gotoxy(x, y + r);
      con.printf("xxx");
    }
  }

  Trainer t{con, bus};
  Trainer recorded{con, recorded_bus};
};

}  // namespace mervolt
