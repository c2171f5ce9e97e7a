// The faults --fault plants, from the command line and from a teacher's exercise file, and the
// one line that refuses any other.
#include "simbench/fault_spec.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr const char* kFaultForms =
    "erwartet PIN=0, PIN=1 oder PIN=osc mit PIN von 1 bis 17, PIN=slow:MS mit einem Antwortpin "
    "von 10 bis 17 und MS von 1 bis 10000, swap:P,Q mit zwei verschiedenen Pins von 1 bis 17 "
    "oder inv:P mit P von 1 bis 17";

TEST(FaultSpec, EachFormPlantsItsFault) {
  const struct {
    const char* value;
    PlantedFaults faults;
  } cases[] = {
      {"15=0", {.held = {{15, false}}}},     {"1=1", {.held = {{1, true}}}},
      {"swap:10,17", {.swaps = {{10, 17}}}}, {"2=osc", {.oscillating = {2}}},
      {"13=slow:30", {.slow = {{13, 30}}}},  {"10=slow:10000", {.slow = {{10, 10000}}}},
      {"swap:2,3", {.swaps = {{2, 3}}}},     {"swap:1,17", {.swaps = {{1, 17}}}},
      {"swap:9,10", {.swaps = {{9, 10}}}},   {"inv:1", {.inverted = {1}}},
      {"inv:14", {.inverted = {14}}},        {"inv:17", {.inverted = {17}}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto faults = parse_fault_option(c.value, error);
    ASSERT_TRUE(faults) << c.value << ": " << error;
    EXPECT_EQ(*faults, c.faults) << c.value;
  }
}

TEST(FaultSpec, AnyOtherTextIsRefusedWithTheForms) {
  for (const char* value :
       {"3=2", "0=1", "3=", "=1", "13=slow:", "13=fast:3", "swap:10", "swap:10,18", "swap:0,3",
        "swap:4,4", "swap:2,3,4", "inv:", "inv:0", "inv:18", "inv:2,3", "inv 2", "2=inv", ""}) {
    std::string error;
    EXPECT_FALSE(parse_fault_option(value, error)) << value;
    EXPECT_EQ(error, std::string("--fault ") + kFaultForms) << value;
  }
}

// Two faults on one pin that contradict, or one that a second time would undo the first, are
// refused naming the pin and both; the kinds that compose are taken together.
TEST(FaultSpec, AFaultThatContradictsOneBeforeItIsRefused) {
  constexpr const char* kBoth = "; beide zugleich widersprechen sich";
  constexpr const char* kUndo = "; ein zweites Mal höbe ihn auf";
  const struct {
    std::vector<const char*> values;
    std::string error;  // of the last value; "" when every value is taken
  } cases[] = {
      {{"12=0", "12=1"}, std::string("--fault 12=1: Pin 12 hat schon den Fehler 12=0") + kBoth},
      {{"12=0", "12=0"}, std::string("--fault 12=0: Pin 12 hat schon den Fehler 12=0") + kBoth},
      {{"3=osc", "3=1"}, std::string("--fault 3=1: Pin 3 hat schon den Fehler 3=osc") + kBoth},
      {{"13=slow:30", "13=osc"},
       std::string("--fault 13=osc: Pin 13 hat schon den Fehler 13=slow:30") + kBoth},
      {{"13=1", "13=slow:5"},
       std::string("--fault 13=slow:5: Pin 13 hat schon den Fehler 13=1") + kBoth},
      {{"13=slow:30", "13=slow:40"},
       std::string("--fault 13=slow:40: Pin 13 hat schon den Fehler 13=slow:30") + kBoth},
      {{"inv:4", "2=0", "inv:4"},
       std::string("--fault inv:4: Pin 4 hat schon den Fehler inv:4") + kUndo},
      {{"swap:2,3", "swap:3,2"},
       std::string("--fault swap:3,2: Pins 2 und 3 haben schon den Fehler swap:2,3") + kUndo},
      // A held level at the connector, an inverter and a crossing behind it compose, and two
      // crossings that share a pin rotate three wires.
      {{"12=0", "inv:12", "swap:12,13", "swap:13,14", "13=1", "inv:13", "14=osc"}, ""},
      {{"10=slow:5", "11=slow:5", "10=0"},
       "--fault 10=0: Pin 10 hat schon den Fehler "
       "10=slow:5" +
           std::string(kBoth)},
  };
  for (const auto& c : cases) {
    PlantedFaults planted;
    std::string error;
    for (const char* value : c.values) {
      const auto faults = parse_fault_option(value, error, planted);
      if (!faults) break;
      planted.add(*faults);
    }
    EXPECT_EQ(error, c.error) << c.values.back();
  }
}

// A teacher's exercise file: one fault a line, comments and blanks dropped; a line it cannot
// take is named by its number.
TEST(FaultSpec, AFileOfFaultsAsFromTheCommandLine) {
  const std::string dir = ::testing::TempDir();
  const std::string good = dir + "aufgabe.txt";
  const std::string bad = dir + "kaputt.txt";
  std::ofstream(good) << "# Aufgabe 3: drei Fehler\n\n  12=0   # klemmt\r\nswap:10,13\ninv:2\n";
  std::ofstream(bad) << "12=0\n# gut bis hier\n3=2\n";
  const std::string twice = dir + "doppelt.txt";
  std::ofstream(twice) << "12=0\ninv:3\n# widerspricht Zeile 1\n12=osc\n";
  const std::string against = dir + "gegen.txt";
  std::ofstream(against) << "# widerspricht der Befehlszeile\nswap:5,4\n";
  const std::string large = dir + "riesig.txt";
  std::ofstream(large).close();
  std::filesystem::resize_file(large, 64 * 1024 + 1);
  const std::string fifo = dir + "aufgabe.fifo";
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A NUL and an escape sequence in a line: shown, neither cutting the line short nor reaching
  // the terminal.
  const std::string binary = dir + "binär\x1b[2J.txt";
  std::ofstream(binary) << std::string("15=0\0\x1b]0;x\a\n", 12);
  std::string error;
  const auto faults = parse_fault_option("@" + good, error);
  ASSERT_TRUE(faults) << error;
  EXPECT_EQ(*faults, (PlantedFaults{.held = {{12, false}}, .swaps = {{10, 13}}, .inverted = {2}}));

  const struct {
    std::string value, error;
  } refused[] = {
      {"@" + bad, "--fault @" + bad + ", Zeile 3: '3=2' – " + kFaultForms},
      {"@" + dir + "fehlt.txt",
       "--fault @" + dir + "fehlt.txt: Datei oder Verzeichnis nicht gefunden"},
      {"@" + large, "--fault @" + large + ": größer als 64 KiB, keine Fehlerliste"},
      // Read as an empty list, a FIFO or a device would pass a check that planted nothing.
      {"@" + fifo, "--fault @" + fifo + ": keine gewöhnliche Datei"},
      {"@/dev/zero", "--fault @/dev/zero: keine gewöhnliche Datei"},
      {"@" + dir, "--fault @" + dir + ": Ist ein Verzeichnis"},
      {"@" + binary,
       "--fault @" + dir + R"(binär\x1b[2J.txt, Zeile 1: '15=0\x00\x1b]0;x\x07' – )" + kFaultForms},
  };
  const PlantedFaults given{.swaps = {{4, 5}}};
  const struct {
    std::string value, error;
  } contradicting[] = {
      {"@" + twice, "--fault @" + twice +
                        ", Zeile 4: '12=osc' – Pin 12 hat schon den Fehler 12=0; beide zugleich "
                        "widersprechen sich"},
      {"@" + against, "--fault @" + against +
                          ", Zeile 2: 'swap:5,4' – Pins 4 und 5 haben schon den Fehler swap:4,5; "
                          "ein zweites Mal höbe ihn auf"},
  };
  for (const auto& c : contradicting) {
    EXPECT_FALSE(parse_fault_option(c.value, error, given)) << c.value;
    EXPECT_EQ(error, c.error);
  }
  for (const auto& c : refused) {
    EXPECT_FALSE(parse_fault_option(c.value, error)) << c.value;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace platform
