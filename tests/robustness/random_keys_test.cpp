// Whatever a user types, no program breaks: long random key sequences, weighted towards the
// keys the screens react to, run through the workbench, the trainer and the console check on
// the simulated bench. Each run must end in one of the ways a program ends (its own exit, or
// waiting for a further key), under the sanitizers, with every port write on the port's own
// registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "consolecheck/kordane.hpp"
#include "platform/program.hpp"
#include "tests/support/test_bench.hpp"
#include "trainer/mervolt.hpp"
#include "workbench/tavrin.hpp"

namespace {

// Keys with a meaning somewhere, extended keys, and now and then any byte at all.
std::string random_keys(std::mt19937& rng, int count) {
  static const std::string kMeaningful = "0123456789+-*EeKkAaDdNnHIPQ; \r\r\r\x1b\b";
  static const uint8_t kScanCodes[] = {72, 80, 75, 77, 73, 81, 71, 79, 82, 83, 59, 60, 68, 133};
  std::string keys;
  std::uniform_int_distribution<int> kind(0, 9), any(0, 255);
  for (int i = 0; i < count; ++i) {
    const int k = kind(rng);
    if (k < 7) {
      keys += kMeaningful[static_cast<std::size_t>(any(rng)) % kMeaningful.size()];
    } else if (k < 9) {
      keys += '\0';
      keys += static_cast<char>(kScanCodes[static_cast<std::size_t>(any(rng)) % sizeof kScanCodes]);
    } else {
      keys += static_cast<char>(any(rng));
    }
  }
  return keys;
}

using Bench = testsupport::TestBench<>;

// What must hold whatever was typed: values that no key can move out of their range.
void check_state(const tavrin::Workbench& wb) {
  EXPECT_GE(wb.akt, 0);
  EXPECT_LE(wb.akt, 9);
  EXPECT_GE(wb.AUTO, 0);
  EXPECT_LE(wb.AUTO, 7);
}
void check_state(const mervolt::Trainer& t) {
  EXPECT_GE(t.ZZ, 0);
  EXPECT_LE(t.ZZ, 9);
  EXPECT_TRUE(t.ZV == 0 || t.ZV == 2) << t.ZV;
}
void check_state(const kordane::Check&) {}

template <typename State>
void run_randomly(platform::Circuit circuit, int runs, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int attempt = 0; attempt < runs; ++attempt) {
    Bench bench(circuit);
    bench.keys.end_when_script_runs_out();
    State state(bench.con, bench.bus);
    const std::string script = random_keys(rng, 400);
    bench.keys.type_one_by_one(script);
    // tavrin::run, mervolt::run or kordane::run, found by the state's type. Any other way
    // out than these two fails the test, and so does a crash or a sanitizer report.
    try {
      run(state);
    } catch (const platform::ProgramExit&) {
    } catch (const platform::InputExhausted&) {
      // waiting for a further key: the program is still alive and well
    }
    check_state(state);
    // The cursor always stands on the screen.
    const platform::Screen& s = bench.con.screen();
    EXPECT_GE(s.cursor_x, 1);
    EXPECT_LE(s.cursor_x, s.width);
    EXPECT_GE(s.cursor_y, 1);
    EXPECT_LE(s.cursor_y, platform::kRows);
  }
}

TEST(RandomKeys, NeverBreakTheWorkbench) {
  run_randomly<tavrin::Workbench>(platform::Circuit::workbench, 150, 1);
}

TEST(RandomKeys, NeverBreakTheTrainer) {
  run_randomly<mervolt::Trainer>(platform::Circuit::adder_bcd, 150, 2);
}

TEST(RandomKeys, NeverBreakTheConsoleCheck) {
  run_randomly<kordane::Check>(platform::Circuit::adder, 150, 3);
}

// Whatever port address is typed in the workbench, the exchange reaches the port's registers
// only with the bytes that land on them; every other address stays on the bus.
TEST(RandomKeys, TypedPortAddressesReachOnlyThePortsRegisters) {
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> any(0, 65535), near(0x374, 0x37C);
  for (int i = 0; i < 200; ++i) {
    Bench bench(platform::Circuit::workbench);
    platform::HeadlessBackend& keys = bench.keys;
    keys.end_when_script_runs_out();
    const testsupport::RecordingPort& port = bench.recorder;
    tavrin::Workbench wb(bench.con, bench.recorded_bus);
    // About box, item 6, [E], a decimal or a segment:offset entry, then 7 + 5.
    const int typed = i % 3 == 0 ? any(rng) : near(rng);
    keys.type_one_by_one(" 6\rE");
    if (i % 4 == 3) {
      char entry[32];
      std::snprintf(entry, sizeof entry, "K%x\r%x\r", any(rng), any(rng));
      keys.type_one_by_one(entry);
    } else {
      keys.type_one_by_one(std::string("D").append(std::to_string(typed)).append("\r"));
    }
    keys.type_one_by_one("7+5xx");
    try {
      tavrin::run(wb);
    } catch (const platform::InputExhausted&) {
    }
    // The exchange writes a word at port and one at port + 2: four byte addresses.
    int landing = 0;
    for (int offset = 0; offset < 4; ++offset) {
      const auto address = static_cast<uint16_t>(static_cast<uint16_t>(wb.port) + offset);
      if (address >= 0x378 && address <= 0x37A) ++landing;
    }
    EXPECT_EQ(static_cast<int>(std::count(port.log.begin(), port.log.end(), 'w')), landing)
        << std::hex << wb.port << " " << port.log;
  }
}

}  // namespace
