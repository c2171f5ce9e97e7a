// Every single fault a board can have, planted as --fault plants it on each board a check
// runs on: the programs' built-in circuits, the example designs, and boards written from the
// manual in a style of their own. The diagnosis must name the fault planted or one that no
// exchange of the check tells from it; which faults those are is worked out here from the
// readings of the same board with each of them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "circuitcheck/diagnosis.hpp"
#include "simbench/circuit_file.hpp"
#include "simbench/fault_spec.hpp"
#include "tests/circuitcheck/simulated_boards.hpp"
#include "tests/support/commands.hpp"

namespace circuitcheck {
namespace {

using platform::Circuit;

const std::string kSource = SUITE_SOURCE_DIR;

struct Subject {
  const char* name;  // for the test's name
  const Wiring& wiring;
  Circuit circuit;
  const char* design;  // a file below the source tree in place of `circuit`, or nullptr
};

// The board's name in the test's listing, in place of its bytes.
void PrintTo(const Subject& subject, std::ostream* out) {
  *out << subject.name;
}

const Subject kSubjects[] = {
    {"kordane_adder", kordane::check_wiring(), Circuit::adder, nullptr},
    {"mervolt_adder_bcd", mervolt::check_wiring(), Circuit::adder_bcd, nullptr},
    {"kordane_adder_v", kordane::check_wiring(), Circuit::adder, "examples/circuits/adder.v"},
    {"mervolt_adder_bcd_v", mervolt::check_wiring(), Circuit::adder_bcd,
     "examples/circuits/adder-bcd.v"},
    // Two BCD boards written from the port table alone: one answers like the built-in board
    // outside the digits 0-9, the textbook one shows a blank units digit for a sum of 20.
    {"mervolt_from_table", mervolt::check_wiring(), Circuit::adder_bcd,
     "tests/e2e/designs/mervolt_from_table.v"},
    {"mervolt_textbook", mervolt::check_wiring(), Circuit::adder_bcd,
     "tests/e2e/designs/mervolt_textbook.v"},
};

// The --fault values of every single fault: each signal pin stuck at 0, at 1 and inverted,
// each two signal pins crossed, each answer pin late by more than the quiet window.
constexpr int kLateMs = 3;
std::vector<std::string> every_static_fault() {
  std::vector<std::string> faults;
  for (int pin = 1; pin <= platform::kLastSignalPin; ++pin) {
    const std::string p = std::to_string(pin);
    faults.insert(faults.end(), {p + "=0", p + "=1", "inv:" + p});
    for (int other = pin + 1; other <= platform::kLastSignalPin; ++other)
      faults.push_back("swap:" + p + "," + std::to_string(other));
  }
  return faults;
}

// The --fault value of a fault the diagnosis names, in the same words as every_static_fault.
std::string fault_option(const BoardFault& fault) {
  const std::string p = std::to_string(fault.pin);
  switch (fault.kind) {
    case BoardFault::Kind::stuck:
      return p + (fault.level ? "=1" : "=0");
    case BoardFault::Kind::inverted:
      return "inv:" + p;
    case BoardFault::Kind::swapped:
      return "swap:" + p + "," + std::to_string(fault.other);
    case BoardFault::Kind::healthy:
    case BoardFault::Kind::no_circuit:
      break;
  }
  return "";
}

class EveryFault : public testing::TestWithParam<Subject> {
 protected:
  void SetUp() override {
    const Subject& s = GetParam();
    if (s.design == nullptr) return;
    if (!testsupport::installed("yosys"))
      GTEST_SKIP() << "yosys fehlt: das Debian-Paket yosys bringt es";
    std::string error;
    netlist_ = platform::load_circuit_file(kSource + "/" + s.design, "", error);
    ASSERT_NE(netlist_, nullptr) << error;
  }

  Board board(const std::string& fault) const {
    std::string error;
    const std::optional<platform::PlantedFaults> planted =
        fault.empty() ? platform::PlantedFaults{} : platform::parse_fault_option(fault, error);
    EXPECT_TRUE(planted) << fault << ": " << error;
    const platform::PlantedFaults f = planted.value_or(platform::PlantedFaults{});
    return {GetParam().circuit, f.held, f.swaps, f.oscillating, f.slow, f.inverted, netlist_};
  }

  std::shared_ptr<const platform::Netlist> netlist_;
};

// Every exchange's reading, byte by byte: what the board's pins said, and nothing else.
std::string readings_of(const CheckResult& result) {
  std::string readings;
  for (const ExchangeResult& e : result.exchanges)
    readings += {static_cast<char>(e.reading.status), static_cast<char>(e.reading.control),
                 static_cast<char>(e.reading.above_control)};
  return readings;
}

TEST_P(EveryFault, IsNamedAsItselfOrAsAFaultThatReadsTheSame) {
  const Wiring& wiring = GetParam().wiring;
  const CheckResult healthy = check_board(wiring, board(""));
  ASSERT_TRUE(healthy.all_right());
  ASSERT_TRUE(diagnose(healthy).healthy);

  // Each fault's readings, and the faults (with "" for none) that read alike.
  std::map<std::string, std::set<std::string>> alike;
  alike[readings_of(healthy)].insert("");
  std::map<std::string, std::string> readings;
  std::map<std::string, Diagnosis> said;
  for (const std::string& fault : every_static_fault()) {
    const CheckResult result = check_board(wiring, board(fault));
    readings[fault] = readings_of(result);
    alike[readings[fault]].insert(fault);
    said[fault] = diagnose(result);
  }
  for (const auto& [fault, d] : said) {
    const std::set<std::string>& same = alike[readings[fault]];
    std::vector<std::string> named;
    if (d.healthy) named.push_back("");
    for (const BoardFault& f : d.explaining)
      named.push_back(fault_option(f));
    bool found = false;
    for (const std::string& n : named)
      found = found || same.count(n) > 0;
    std::string alike_text;
    for (const std::string& f : same)
      alike_text += " [" + f + "]";
    EXPECT_TRUE(found) << "--fault " << fault << ": \"" << d.text() << "\"; reads like"
                       << alike_text;
  }

  // A late answer pin reads right and is named with its delay wherever its level changes, from
  // the one it has at power-on to the first exercise's or from one exercise to the next; one
  // that never changes cannot be late.
  BoardOnBench at_power_on(board(""), 0);
  for (int pin : wiring.answer_pins) {
    bool changes = false;
    bool before = at_power_on.sim().pin_level(pin);
    for (const ExchangeResult& e : healthy.exchanges) {
      changes = changes || pin_level(e.reading, pin) != before;
      before = pin_level(e.reading, pin);
    }
    const std::string fault = std::to_string(pin) + "=slow:" + std::to_string(kLateMs);
    const CheckResult result =
        check_board(wiring, board(fault), platform::Settle{}, nullptr, kSlowAccessUs);
    const Diagnosis d = diagnose(result);
    EXPECT_TRUE(d.healthy && result.all_right()) << "--fault " << fault << ": " << d.text();
    using LatePins = std::vector<std::pair<int, int>>;  // pin, delay in ms
    LatePins late;
    for (const LateAnswerPin& l : d.late_pins)
      late.emplace_back(l.pin, l.delay_ms);
    const LatePins expected = changes ? LatePins{{pin, kLateMs}} : LatePins{};
    EXPECT_EQ(late, expected) << "--fault " << fault << ": " << d.text();
  }
}

INSTANTIATE_TEST_SUITE_P(Diagnosis, EveryFault, testing::ValuesIn(kSubjects),
                         [](const testing::TestParamInfo<Subject>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace circuitcheck
