// Whatever a user types, no program breaks: long random key sequences, weighted towards the
// keys the screens react to, run through the workbench, the trainer and the console check on
// the simulated bench. Each run must end in one of the ways a program ends (its own exit with
// its own status, or waiting for a further key), under the sanitizers, with every port write on
// the port's own registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

#include "consolecheck/kordane.hpp"
#include "platform/program_info.hpp"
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

// A whole equation for kordane: a digit, '+' or '-', a digit.
std::string random_equation(std::mt19937& rng) {
  std::uniform_int_distribution<int> digit(0, 9), plus(0, 1);
  std::string keys;
  keys += static_cast<char>('0' + digit(rng));
  keys += plus(rng) ? '+' : '-';
  keys += static_cast<char>('0' + digit(rng));
  return keys;
}

using Bench = testsupport::TestBench<>;

// One run: the bench, the keys typed and how the run ended (the status the program returned
// or exited with; none while it waits for a further key).
struct Run {
  const Bench& bench;
  const std::string& script;
  std::optional<int> ending;
};

// What must hold whatever was typed: values that no key can move out of their range, and the
// program's own way out.
void check_state(const tavrin::Workbench& wb, const Run& run) {
  EXPECT_GE(wb.akt, 0);
  EXPECT_LE(wb.akt, 9);
  EXPECT_GE(wb.AUTO, 0);
  EXPECT_LE(wb.AUTO, 7);
  // Menu item 0.
  if (run.ending) {
    EXPECT_EQ(*run.ending, 1);
  }
}
void check_state(const mervolt::Trainer& t, const Run& run) {
  EXPECT_GE(t.ZZ, 0);
  EXPECT_LE(t.ZZ, 9);
  EXPECT_TRUE(t.ZV == 0 || t.ZV == 2) << t.ZV;
  // Esc after an exercise, then the monitor's key.
  if (run.ending) {
    EXPECT_EQ(*run.ending, 0);
  }
}
void check_state(const kordane::Check& k, const Run& run) {
  // Six keys at most (A, the operation, B, the two waits, the monitor's key): the script
  // always brings the check to its end.
  EXPECT_EQ(run.ending, std::optional<int>(0));
  // The port holds the equation typed (B in the high nibble, A in the low one, Strobe for
  // '+'), or its power-on latches where the first three keys were no equation: a key that
  // fails its test leaves the port alone.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const std::string& keys = run.script;
  const bool equation = digit(keys[0]) && (keys[1] == '+' || keys[1] == '-') && digit(keys[2]);
  const int data = equation ? (keys[2] - '0') << 4 | (keys[0] - '0') : 0x00;
  const int control = equation ? (keys[1] == '+' ? 0x01 : 0x00) : 0x04;
  EXPECT_EQ(static_cast<int>(run.bench.sim.data_latch()), data)
      << keys.substr(0, 3) << " ZSAB " << k.ZSAB;
  EXPECT_EQ(static_cast<int>(run.bench.sim.control_latch()), control)
      << keys.substr(0, 3) << " ZV " << k.ZV;
}

// `equations`: every other script starts with a whole equation for kordane, which random keys
// seldom type.
template <typename State>
void run_randomly(platform::Circuit circuit, int runs, uint32_t seed, bool equations = false) {
  std::mt19937 rng(seed);
  for (int attempt = 0; attempt < runs; ++attempt) {
    SCOPED_TRACE(attempt);
    Bench bench(circuit);
    bench.keys.end_when_script_runs_out();
    State state(bench.con, bench.bus);
    std::string script = equations && attempt % 2 == 0 ? random_equation(rng) : std::string();
    script.append(random_keys(rng, 400));
    bench.keys.type_one_by_one(script);
    // tavrin::run, mervolt::run or kordane::run, found by the state's type. Any other way
    // out than these two fails the test, and so does a crash or a sanitizer report.
    Run ran{bench, script, std::nullopt};
    try {
      ran.ending = run(state);
    } catch (const platform::ProgramExit& exit) {
      ran.ending = exit.status;
    } catch (const platform::InputExhausted&) {
      // waiting for a further key: the program is still alive and well
    }
    check_state(state, ran);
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
  run_randomly<kordane::Check>(platform::Circuit::adder, 150, 3, true);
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
