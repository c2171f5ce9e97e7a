/*
 * Runs GpioPort over fake line requests and compares the registers its caller sees with the levels
 * on the lines. Each FakeGroup passes the port's calls on to a FakeLines that the test keeps, so
 * the test can still inspect levels, play inputs, count calls and inject an errno once the port
 * owns the groups. Bench assembles the 17 lines in their starting state. The last test leaves the
 * fakes aside and opens real paths, to check how a start is refused.
 */
#include "platform/backends/gpio/gpio_port.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/port_backends.hpp"
#include "platform/port/connector.hpp"

namespace platform {
namespace {

// What a fake request's lines see: their direction, the levels the port drives, the levels
// the test plays on them as inputs, and how many calls reached them.
struct FakeLines {
  explicit FakeLines(std::size_t count, bool out)
      : output(out), driven(count, false), played(count, true) {}
  bool output;
  // Keeps the last driven levels even after the lines turn to input, so check output before
  // reading it.
  std::vector<bool> driven;
  std::vector<bool> played;  // released lines float high
  int calls = 0;
  int fail = 0;  // the errno every call returns, or 0
};

// Stands for one line request. The FakeLines it refers to must outlive it. A failing call is
// counted but changes neither direction nor levels.
class FakeGroup : public gpio::LineGroup {
 public:
  explicit FakeGroup(FakeLines& lines) : lines_(lines) {}
  int set_input() override {
    if (int err = call()) return err;
    lines_.output = false;
    return 0;
  }
  // Direction and levels come together, so turning the data lines back to output costs one call,
  // not two.
  int set_output(std::span<const bool> levels) override {
    if (int err = call()) return err;
    lines_.output = true;
    lines_.driven.assign(levels.begin(), levels.end());
    return 0;
  }
  int set_levels(std::span<const bool> levels) override {
    if (int err = call()) return err;
    EXPECT_TRUE(lines_.output) << "levels set on input lines";
    lines_.driven.assign(levels.begin(), levels.end());
    return 0;
  }
  int get_levels(std::span<bool> levels) override {
    if (int err = call()) return err;
    // Output lines read back what is driven, so a played level counts only on inputs.
    for (std::size_t i = 0; i < levels.size(); ++i)
      levels[i] = lines_.output ? lines_.driven[i] : lines_.played[i];
    return 0;
  }

 private:
  int call() {
    ++lines_.calls;
    return lines_.fail;
  }
  FakeLines& lines_;
};

// The 17 lines as requested at the start, and the port over them.
struct Bench {
  FakeLines data{8, true};
  FakeLines status{5, false};
  std::array<FakeLines, 4> control{FakeLines{1, false}, FakeLines{1, false}, FakeLines{1, false},
                                   FakeLines{1, false}};
  // Declared after the fakes because its initializer calls lines(), which takes references to
  // them: they must exist before the port and are destroyed after it.
  GpioPort port{"/dev/gpiochip9", lines()};

  GpioPort::Lines lines() {
    GpioPort::Lines l;
    l.data = std::make_unique<FakeGroup>(data);
    l.status = std::make_unique<FakeGroup>(status);
    for (std::size_t i = 0; i < control.size(); ++i)
      l.control[i] = std::make_unique<FakeGroup>(control[i]);
    return l;
  }

  // The line of DB-25 pin 1..17 and its index in its request.
  std::pair<FakeLines*, std::size_t> line(int pin) {
    // A data bit is its own index. Status bits do not begin at 0, so the first one is subtracted.
    // Each control line is a request of its own, hence index 0 there.
    const connector::PinPlace place = connector::place_of(pin);
    switch (place.reg) {
      case Reg::data:
        return {&data, place.bit};
      case Reg::status:
        return {&status, place.bit - connector::kFirstStatusBit};
      case Reg::control:
        break;
    }
    return {&control[place.bit], 0};
  }
  // Pins 1..17 as the lines show them: H or L driven, Z an input.
  std::string wires() {
    std::string text;
    for (int pin = 1; pin <= 17; ++pin) {
      auto [lines, i] = line(pin);
      text += !lines->output ? 'Z' : lines->driven[i] ? 'H' : 'L';
    }
    return text;
  }
  // Plays levels on pins, as the circuit would: "10=0 14=0".
  void play(std::initializer_list<std::pair<int, bool>> levels) {
    for (auto [pin, level] : levels) {
      auto [lines, i] = line(pin);
      lines->played[i] = level;
    }
  }
  int calls() {
    int n = data.calls + status.calls;
    for (const FakeLines& c : control)
      n += c.calls;
    return n;
  }
};

struct Write {
  Reg reg;
  uint8_t value;
};

struct WriteCase {
  const char* name;
  std::vector<Write> writes;
  const char* wires;  // pins 1..17
  int calls;          // line calls the writes took
};

// Control bits 0, 1 and 3 (pins 1, 14, 17) sink their line when set, bit 2 (pin 16) when clear; a
// released line becomes an input instead of being driven high. The port starts with all four
// released, which is control 0x04, so writing 04 costs no call and 0F costs three. Data 0xA5 has
// bits 0, 2, 5 and 7 set, which puts H on pins 2, 4, 7 and 9.
TEST(GpioPort, WritesDriveTheLinesAsTheConnectorMapsThem) {
  //                       pin 1........17
  const WriteCase cases[] = {
      {"power-on", {}, "ZLLLLLLLLZZZZZZZZ", 0},
      {"data A5 on pins 2-9, one call", {{Reg::data, 0xA5}}, "ZHLHLLHLHZZZZZZZZ", 1},
      {"control 00: pin 16 sunk, 1, 14, 17 released",
       {{Reg::control, 0x00}},
       "ZLLLLLLLLZZZZZZLZ",
       1},
      {"control 0F: 1, 14, 17 sunk, 16 released", {{Reg::control, 0x0F}}, "LLLLLLLLLZZZZLZZL", 3},
      {"control 04 again: nothing switches", {{Reg::control, 0x04}}, "ZLLLLLLLLZZZZZZZZ", 0},
      {"status written: nothing", {{Reg::status, 0x00}}, "ZLLLLLLLLZZZZZZZZ", 0},
      {"bit 5 turns the data lines to input",
       {{Reg::data, 0xFF}, {Reg::control, 0x24}},
       "ZZZZZZZZZZZZZZZZZ",
       2},
      {"data latched while input, driven when bit 5 clears",
       {{Reg::control, 0x24}, {Reg::data, 0x12}, {Reg::control, 0x05}},
       "LLHLLHLLLZZZZZZZZ",
       3},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    for (const Write& w : c.writes)
      b.port.write(w.reg, w.value);
    EXPECT_EQ(b.wires(), c.wires);
    EXPECT_EQ(b.calls(), c.calls);
  }
}

struct ReadCase {
  const char* name;
  std::vector<Write> writes;
  std::vector<std::pair<int, bool>> played;
  Reg reg;
  uint8_t value;
  int calls;  // line calls the read took
};

// Status bits 0 to 2 read 1 and pin 11 is inverted on bit 7, so all inputs low give 0x80 + 0x07 =
// 0x87. Control reads 0x04 with its lines high, and pin 14 pulled low sets bit 1, giving 0x06. A
// control line the port sinks itself needs no call, as its level is known. For data as input, lows
// on bits 0, 2, 5 and 7 take 0xA5 from 0xFF and leave 0x5A.
TEST(GpioPort, ReadsTheLevelsAsTheSimulatedBenchDoes) {
  const ReadCase cases[] = {
      {"status, every input high: Busy inverted", {}, {}, Reg::status, 0x7F, 1},
      {"status, every input low",
       {},
       {{10, false}, {11, false}, {12, false}, {13, false}, {15, false}},
       Reg::status,
       0x87,
       1},
      {"status, pin 15 alone high",
       {},
       {{10, false}, {11, false}, {12, false}, {13, false}},
       Reg::status,
       0x8F,
       1},
      {"status, pin 11 alone high",
       {},
       {{10, false}, {12, false}, {13, false}, {15, false}},
       Reg::status,
       0x07,
       1},
      {"control, every line released and high", {}, {}, Reg::control, 0x04, 4},
      {"control, the circuit sinks pin 14", {}, {{14, false}}, Reg::control, 0x06, 4},
      {"control, pin 1 sunk by the port: not asked",
       {{Reg::control, 0x05}},
       {},
       Reg::control,
       0x05,
       3},
      {"control, bits 4-7 read 0", {{Reg::control, 0xF4}}, {}, Reg::control, 0x04, 4},
      {"data driven: the latch, no call", {{Reg::data, 0x3C}}, {}, Reg::data, 0x3C, 0},
      {"data as input: the levels",
       {{Reg::data, 0xFF}, {Reg::control, 0x24}},
       {{2, false}, {4, false}, {7, false}, {9, false}},
       Reg::data,
       0x5A,
       1},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    for (const Write& w : c.writes)
      b.port.write(w.reg, w.value);
    for (auto [pin, level] : c.played)
      b.play({{pin, level}});
    // Taken after the writes, so that only the read's own calls are compared.
    const int before = b.calls();
    EXPECT_EQ(b.port.read(c.reg), c.value);
    EXPECT_EQ(b.calls() - before, c.calls);
  }
}

TEST(GpioPort, ALineThatFailsEndsTheProgramAsALostPort) {
  for (Reg reg : {Reg::data, Reg::status, Reg::control}) {
    Bench b;
    b.port.write(Reg::control, 0x24);  // the data lines read, so every register asks them
    // Set after the write, which would otherwise meet the error itself. One failing control line
    // is enough to fail the register; pin 16 is still an input, since 0x24 keeps bit 2 set, and so
    // it is asked.
    b.data.fail = b.status.fail = b.control[2].fail = EIO;
    try {
      b.port.read(reg);
      ADD_FAILURE() << "no failure on register " << static_cast<int>(reg);
    } catch (const PortFailure& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "/dev/gpiochip9: die GPIO-Leitungen antworten nicht mehr (Lesen: "
                "Eingabe-/Ausgabefehler) – Chip und Kabel prüfen (--ports zeigt die Chips)");
    }
  }
  Bench b;
  // 0x05 differs from the starting 0x04 in bit 0 alone, so pin 1 is the line this write has to
  // switch.
  b.control[0].fail = ENODEV;
  EXPECT_THROW(b.port.write(Reg::control, 0x05), PortFailure);
}

// What a start is refused with before any chip is needed: a map file's faults (read before the
// chip), a chip that is not there, a file or a character device that is no GPIO chip.
TEST(GpioPort, StartsThatCannotBeHadSayWhyInOneLine) {
  const std::string dir = ::testing::TempDir() + "gpio_open_XXXXXX";
  // mkdtemp writes the chosen name over the XXXXXX in place, so it needs a string it may change.
  std::string folder = dir;
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string map = folder + "/short.map";
  // The unnamed stream closes at the end of the statement, so the file is complete before a case
  // reads it.
  std::ofstream(map) << "# pin 17 forgotten\n1 0\n2 1\n3 2\n4 3\n5 4\n6 5\n7 6\n8 7\n9 8\n10 9\n"
                        "11 10\n12 11\n13 12\n14 13\n15 14\n16 15\n";
  const std::string file = folder + "/gpiochip0";
  // A plain file with a chip's name shows that the name alone is not enough.
  std::ofstream(file) << "";
  const std::string no_chip =
      "ein Gerät /dev/gpiochipN, den Namen oder die Bezeichnung eines "
      "Chips angeben; --ports zeigt die Chips";
  struct Case {
    std::string port;
    std::string error;
  };
  // The first two cases also name a chip, bench-port, yet expect only the map's fault. Looking up
  // the chip first would make their result depend on the machine that runs the test.
  const Case cases[] = {
      {"gpio:bench-port:" + map,
       "gpio-Belegung " + map + ": Pin 17 fehlt – jeden Pin 1..17 " + "genau einmal belegen"},
      {"gpio:bench-port:" + folder + "/none.map",
       "gpio-Belegung " + folder +
           "/none.map: Datei oder Verzeichnis nicht gefunden – eine Datei " +
           "mit einer Zeile PIN LEITUNG je Pin 1..17 angeben, oder pi für die Leiste eines " +
           "Raspberry Pi"},
      {"gpio:" + folder + "/gpiochip7",
       folder + "/gpiochip7: Datei oder Verzeichnis nicht " +
           "gefunden – kein solcher GPIO-Chip; --ports zeigt die " + "Chips"},
      {"gpio:" + file, file + ": kein GPIO-Chip – " + no_chip},
      {"gpio:/dev/null:pi", "/dev/null: kein GPIO-Chip – " + no_chip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    PortChoice choice;
    std::string error;
    // Every choice here is well formed; its fault comes to light only in open_port.
    ASSERT_TRUE(parse_port_choice(c.port, choice, error)) << error;
    OpenedPort opened;
    const SimOptions sim;
    EXPECT_FALSE(open_port(choice, PortOpening{sim, nullptr, "backends_tests"}, opened, error));
    EXPECT_EQ(opened.backend, nullptr);
    EXPECT_EQ(error, c.error);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform
