/*
 * Checks that a recorder put in front of a port writes the pin levels over time as VCD or CSV text
 * and hands accesses on to that port. A Recording opens a PinRecorder over a simulated bench,
 * moves a hand-set clock to the time of each access, makes it through the recorder, and the test
 * then compares the file's text. Levels come from the port at opening, from writes as they drive
 * pins and from reads as they find them, so a pin held low meanwhile shows up only when its
 * register is read. Destroying the recorder ends the file.
 */
#include "platform/recorder/pin_recorder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "simbench/sim_bench.hpp"

namespace platform {
namespace {

// Returns the whole file, or an empty string when it cannot be opened. It is also called while the
// recorder still has the file open, so a record must have reached the file when the access that
// caused it returns.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string temp_file(const std::string& name) {
  // The process id keeps test runs of other build folders at the same time apart.
  return ::testing::TempDir() + "/pin_recorder_" + std::to_string(getpid()) + "_" + name;
}

// One port access at a time on the fake clock (microseconds since the recorder started).
struct Access {
  uint64_t at_us;
  enum { read, write } op;
  Reg reg;
  uint8_t value;  // written; ignored for a read
};

// Members are destroyed in reverse order, so the recorder goes first, while the bench and the
// clock value its callback reads still exist. The callback captures this, so a Recording must stay
// where it was built.
struct Recording {
  SimBench bench{Circuit::none, [] { return uint64_t{0}; }};
  uint64_t now_us = 1000000;  // the clock does not start at 0: times count from the start
  std::unique_ptr<PinRecorder> recorder;
  std::string path;

  Recording(const std::string& name, RecordOptions options) : path(temp_file(name)) {
    // Fixed texts, since a real date would make the header differ from run to run; they replace
    // what the caller put in options.
    options.version = "tavrin 1.0";
    options.date = "2024-05-06 07:08:09";
    std::string error;
    recorder = PinRecorder::open(
        path, bench, options, [this] { return now_us; }, error);
    EXPECT_NE(recorder, nullptr) << error;
  }

  // Sets the clock for each access instead of adding to it, so equal at_us values put two accesses
  // at the same moment. An at_us of 5000 sets 1005000, which must appear as 5 ms.
  void run(const std::vector<Access>& accesses) {
    for (const Access& a : accesses) {
      now_us = 1000000 + a.at_us;
      if (a.op == Access::write) {
        recorder->write(a.reg, a.value);
      } else {
        recorder->read(a.reg);
      }
    }
  }
  std::string text() const { return slurp(path); }
};

// What follows the levels at the start.
std::string changes(const std::string& vcd) {
  // The header has many $end lines, so the search for the closing one starts at $dumpvars; 5 is
  // the length of "$end\n". If either is missing, the whole text comes back so that the failed
  // comparison shows it.
  const auto dumpvars = vcd.find("$dumpvars\n");
  const auto end = vcd.find("$end\n", dumpvars);
  if (dumpvars == std::string::npos || end == std::string::npos) return "no $dumpvars: " + vcd;
  return vcd.substr(end + 5);
}

// Identifiers run through the printable characters from '!' for pin 1, so pin 16 gets '0' and pin
// 17 gets '1'. The level stands before the identifier: "10" is pin 16 high and "11" is pin 17
// high.
TEST(PinRecorder, VcdHeaderNamesEveryPinAndDumpsTheLevelsAtTheStart) {
  Recording r("header.vcd", {});
  // Power-on: data low; every status and control line high once the inverters are taken out
  // (status 0x7F has Busy's bit clear, control 0x04 has Strobe's, Auto Feed's, Select In's).
  EXPECT_EQ(r.text(),
            "$date\n   2024-05-06 07:08:09\n$end\n"
            "$version\n   tavrin 1.0\n$end\n"
            "$timescale 1 ms $end\n"
            "$scope module lpt $end\n"
            "$var wire 1 ! p01_strobe $end\n"
            "$var wire 1 \" p02_d0 $end\n"
            "$var wire 1 # p03_d1 $end\n"
            "$var wire 1 $ p04_d2 $end\n"
            "$var wire 1 % p05_d3 $end\n"
            "$var wire 1 & p06_d4 $end\n"
            "$var wire 1 ' p07_d5 $end\n"
            "$var wire 1 ( p08_d6 $end\n"
            "$var wire 1 ) p09_d7 $end\n"
            "$var wire 1 * p10_ack $end\n"
            "$var wire 1 + p11_busy $end\n"
            "$var wire 1 , p12_paper_out $end\n"
            "$var wire 1 - p13_select $end\n"
            "$var wire 1 . p14_auto_feed $end\n"
            "$var wire 1 / p15_error $end\n"
            "$var wire 1 0 p16_init $end\n"
            "$var wire 1 1 p17_select_in $end\n"
            "$upscope $end\n$enddefinitions $end\n"
            "#0\n$dumpvars\n"
            "1!\n0\"\n0#\n0$\n0%\n0&\n0'\n0(\n0)\n1*\n1+\n1,\n1-\n1.\n1/\n10\n11\n"
            "$end\n");
}

// The bench is set before the recorder opens and no access follows, so the dump can only come from
// asking the port at opening. Data 0x81 raises d0 and d7. Control bits 0, 1 and 3 are inverted, so
// setting them pulls pins 1, 14 and 17 low; bit 2 is not, so clearing it pulls pin 16 low.
TEST(PinRecorder, StartLevelsComeFromTheWrappedPort) {
  SimBench bench(Circuit::none, [] { return uint64_t{0}; });
  bench.write(Reg::data, 0x81);
  bench.write(Reg::control, 0x0B);  // Strobe, Auto Feed, Select In low; Init low too
  bench.hold_pin(11, false);
  const std::string path = temp_file("start.vcd");
  std::string error;
  auto recorder = PinRecorder::open(
      path, bench, {}, [] { return uint64_t{0}; }, error);
  ASSERT_NE(recorder, nullptr) << error;
  const std::string text = slurp(path);
  const std::string dump = text.substr(text.find("$dumpvars\n"));
  EXPECT_EQ(dump,
            "$dumpvars\n0!\n1\"\n0#\n0$\n0%\n0&\n0'\n0(\n1)\n1*\n0+\n1,\n1-\n0.\n1/\n00\n01\n"
            "$end\n");
}

struct VcdCase {
  const char* what;
  RecordTimescale timescale;
  std::vector<Access> accesses;
  std::string expected;  // after the levels at the start
};

// Each case starts from the power-on latches, data 0x00 and control 0x04, and expects only the
// pins that leave those levels. Control 0x24 keeps bit 2 and sets bit 5, which turns the data
// lines to input: no level changes until data is read and all eight lines are found high.
TEST(PinRecorder, VcdHoldsEachChangeOnceAtItsTime) {
  using enum Reg;
  const auto ms = RecordTimescale::ms;
  const VcdCase cases[] = {
      {"data 0x43 raises d0, d1 and d6",
       ms,
       {{5000, Access::write, data, 0x43}},
       "#5\n1\"\n1#\n1(\n"},
      {"the same data again is no change",
       ms,
       {{5000, Access::write, data, 0x43}, {9000, Access::write, data, 0x43}},
       "#5\n1\"\n1#\n1(\n"},
      {"an unchanged read is no change",
       ms,
       {{1000, Access::read, status, 0}, {2000, Access::read, control, 0}},
       ""},
      {"control 0x01 shows strobe low, and init low with bit 2 clear",
       ms,
       {{2000, Access::write, control, 0x01}},
       "#2\n0!\n00\n"},
      {"control 0x0E shows auto feed and select in low",
       ms,
       {{3000, Access::write, control, 0x0E}},
       "#3\n0.\n01\n"},
      {"control 0x00 shows init low", ms, {{3000, Access::write, control, 0x00}}, "#3\n00\n"},
      {"a change back is recorded",
       ms,
       {{1000, Access::write, data, 0x01}, {2000, Access::write, data, 0x00}},
       "#1\n1\"\n#2\n0\"\n"},
      {"microseconds",
       RecordTimescale::us,
       {{1234, Access::write, data, 0x02}, {1235, Access::write, control, 0x05}},
       "#1234\n1#\n#1235\n0!\n"},
      {"a status write drives nothing", ms, {{1000, Access::write, status, 0x00}}, ""},
      {"data written with the lines turned to input drives nothing",
       ms,
       {{1000, Access::write, control, 0x24}, {2000, Access::write, data, 0xFF}},
       ""},
      {"data read with the lines turned to input shows them floating high",
       ms,
       {{1000, Access::write, control, 0x24}, {2000, Access::read, data, 0}},
       "#2\n1\"\n1#\n1$\n1%\n1&\n1'\n1(\n1)\n"},
  };
  int n = 0;
  for (const VcdCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordOptions options;
    options.timescale = c.timescale;
    Recording r("changes" + std::to_string(n++) + ".vcd", options);
    r.run(c.accesses);
    EXPECT_EQ(changes(r.text()), c.expected);
  }
}

// A record never shares the time of the one before it: a VCD would change a wire twice at one
// time, and a viewer shows only the last level (a CSV would give a reader no time between the
// rows). It goes one step after the last record instead, and real time takes over again once
// it has caught up.
TEST(PinRecorder, EveryRecordHasATimeOfItsOwn) {
  using enum Reg;
  struct Case {
    const char* what;
    RecordFormat format;
    RecordTimescale timescale;
    std::vector<Access> accesses;
    std::string expected;  // after the levels at the start
  };
  const auto vcd = RecordFormat::vcd;
  const auto ms = RecordTimescale::ms;
  const auto us = RecordTimescale::us;
  // The time written is the access's own step or one after the last record, whichever is later. In
  // the burst, 4100, 4200 and 4300 us all lie in step 4 and become 4, 5 and 6; 6500 lies in step
  // 6, already taken, and becomes 7; 9000 stays 9. The start levels hold step 0, so 300 us becomes
  // 1.
  const Case cases[] = {
      {"a change within the last one's millisecond goes a step later",
       vcd,
       ms,
       {{4100, Access::write, data, 0x01}, {4900, Access::write, data, 0x03}},
       "#4\n1\"\n#5\n1#\n"},
      {"a level held for less than a step is shown for one",
       vcd,
       ms,
       {{4100, Access::write, data, 0x01}, {4200, Access::write, data, 0x00}},
       "#4\n1\"\n#5\n0\"\n"},
      {"a burst moves on a step at a time, then real time takes over",
       vcd,
       ms,
       {{4100, Access::write, data, 0x01},
        {4200, Access::write, data, 0x00},
        {4300, Access::write, data, 0x01},
        {6500, Access::write, data, 0x00},
        {9000, Access::write, data, 0x01}},
       "#4\n1\"\n#5\n0\"\n#6\n1\"\n#7\n0\"\n#9\n1\"\n"},
      {"a change within the first millisecond goes after the start levels",
       vcd,
       ms,
       {{300, Access::write, data, 0x80}},
       "#1\n1)\n"},
      {"a write and a read in one microsecond: strobe low, then the data lines turned to input",
       vcd,
       us,
       {{1234, Access::write, control, 0x25}, {1234, Access::read, data, 0}},
       "#1234\n0!\n#1235\n1\"\n1#\n1$\n1%\n1&\n1'\n1(\n1)\n"},
      {"an access that changes nothing takes no step",
       vcd,
       us,
       {{1234, Access::write, data, 0x01},
        {1234, Access::write, data, 0x01},
        {1234, Access::write, data, 0x00}},
       "#1234\n1\"\n#1235\n0\"\n"},
      {"CSV rows in one microsecond, its step whatever the VCD timescale",
       RecordFormat::csv,
       ms,
       {{1234, Access::write, data, 0x01}, {1234, Access::write, data, 0x00}},
       "0.001234,1,1,0,0,0,0,0,0,0,1,1,1,1,1,1,1,1\n"
       "0.001235,1,0,0,0,0,0,0,0,0,1,1,1,1,1,1,1,1\n"},
      {"a CSV row at the start's microsecond",
       RecordFormat::csv,
       ms,
       {{0, Access::write, data, 0x01}},
       "0.000001,1,1,0,0,0,0,0,0,0,1,1,1,1,1,1,1,1\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordOptions options;
    options.format = c.format;
    options.timescale = c.timescale;
    Recording r("own_time" + std::to_string(n++) + (c.format == vcd ? ".vcd" : ".csv"), options);
    r.run(c.accesses);
    const std::string text = r.text();
    if (c.format == vcd) {
      EXPECT_EQ(changes(text), c.expected);
    } else {
      // The header and the start's row come first.
      const auto start_row = text.find("\n0.000000,");
      ASSERT_NE(start_row, std::string::npos) << text;
      // start_row is the line end before the start's row, so the search begins one past it to find
      // that row's own line end; the comparison starts behind that.
      EXPECT_EQ(text.substr(text.find('\n', start_row + 1) + 1), c.expected);
    }
  }
}

// The end is a last time with no level after it, which shows how long the last levels held. It
// obeys the rule for changes: 5999 us still lies in step 5, which the change took, so the end is
// written as 6.
TEST(PinRecorder, ANormalEndMarksTheEndTime) {
  struct Case {
    const char* what;
    RecordTimescale timescale;
    uint64_t end_us;
    const char* expected;
  };
  const Case cases[] = {
      {"later than the last change", RecordTimescale::ms, 9500, "#5\n1\"\n#9\n"},
      {"within the last change's millisecond: a step later", RecordTimescale::ms, 5999,
       "#5\n1\"\n#6\n"},
      {"in microseconds", RecordTimescale::us, 5001, "#5000\n1\"\n#5001\n"},
      {"in the last change's microsecond: a step later", RecordTimescale::us, 5000,
       "#5000\n1\"\n#5001\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordOptions options;
    options.timescale = c.timescale;
    Recording r("end" + std::to_string(n++) + ".vcd", options);
    r.run({{5000, Access::write, Reg::data, 0x01}});
    // The clock must stand at the end time before reset, because the recorder reads it while
    // closing.
    r.now_us = 1000000 + c.end_us;
    r.recorder.reset();
    EXPECT_EQ(changes(r.text()), c.expected);
  }
}

// The pin is held low after opening, so its start level is high and the read at 1 ms is the first
// to find the change. Pin 11 is inverted in the status register: low sets bit 7, and the recorder
// must turn that back into a 0.
TEST(PinRecorder, StatusReadsShowThePinsWithBusyCorrected) {
  struct Case {
    int pin;
    const char* expected;
  };
  const Case cases[] = {
      {10, "#1\n0*\n"}, {11, "#1\n0+\n"}, {12, "#1\n0,\n"}, {13, "#1\n0-\n"}, {15, "#1\n0/\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    Recording r("status" + std::to_string(c.pin) + ".vcd", {});
    r.bench.hold_pin(c.pin, false);
    r.run({{1000, Access::read, Reg::status, 0}});
    EXPECT_EQ(changes(r.text()), c.expected);
  }
}

// Pin 14 is already held low when 0x04 is written at 1 ms, yet nothing is recorded: a write shows
// what the port drives, and 0x04 equals the power-on latch. The read at 2 ms brings in the level
// the circuit forces.
TEST(PinRecorder, ControlReadsShowWhatTheCircuitPullsLow) {
  Recording r("pulled.vcd", {});
  r.bench.hold_pin(14, false);
  r.run({{1000, Access::write, Reg::control, 0x04}, {2000, Access::read, Reg::control, 0}});
  EXPECT_EQ(changes(r.text()), "#2\n0.\n");
}

// A row gives all 17 levels in pin order, not just the changed ones. The repeated write of 0x43
// makes no row, and 1234 us becomes 0.001234 s.
TEST(PinRecorder, CsvHasAHeaderTheStartAndARowPerChange) {
  RecordOptions options;
  options.format = RecordFormat::csv;
  Recording r("rows.csv", options);
  r.run({{1234, Access::write, Reg::data, 0x43},
         {2000, Access::write, Reg::data, 0x43},
         {2500000, Access::write, Reg::control, 0x05}});
  r.recorder.reset();  // a CSV file ends with its last change
  EXPECT_EQ(r.text(),
            "time_s,p01_strobe,p02_d0,p03_d1,p04_d2,p05_d3,p06_d4,p07_d5,p08_d6,p09_d7,p10_ack,"
            "p11_busy,p12_paper_out,p13_select,p14_auto_feed,p15_error,p16_init,p17_select_in\n"
            "0.000000,1,0,0,0,0,0,0,0,0,1,1,1,1,1,1,1,1\n"
            "0.001234,1,1,1,0,0,0,0,1,0,1,1,1,1,1,1,1,1\n"
            "2.500000,0,1,1,0,0,0,0,1,0,1,1,1,1,1,1,1,1\n");
}

TEST(PinRecorder, ReadsPassTheWrappedPortsValueThrough) {
  Recording r("through.vcd", {});
  r.bench.hold_pin(11, false);
  r.recorder->write(Reg::data, 0x5A);
  EXPECT_EQ(r.recorder->read(Reg::data), 0x5A);
  // Power-on status is 0x7F, and pin 11 held low sets the inverted bit 0x80, giving 0xFF. The
  // recorder corrects that bit in its file only, not in the value it returns.
  EXPECT_EQ(r.recorder->read(Reg::status), 0xFF);
  EXPECT_EQ(r.bench.data_latch(), 0x5A);
}

TEST(PinRecorder, AFileThatCannotBeCreatedIsOneLineNamingIt) {
  SimBench bench(Circuit::none, [] { return uint64_t{0}; });
  const std::string path = ::testing::TempDir() + "/no/such/dir/x.vcd";
  std::string error;
  EXPECT_EQ(PinRecorder::open(
                path, bench, {}, [] { return uint64_t{0}; }, error),
            nullptr);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(PinRecorder, FormatByExtensionAndTimescaleByName) {
  EXPECT_EQ(record_format_for("a/b.vcd"), RecordFormat::vcd);
  EXPECT_EQ(record_format_for("b.csv"), RecordFormat::csv);
  for (const char* path : {"b.txt", "vcd", "b.vcd.gz", "", "b.VCDX"})
    EXPECT_EQ(record_format_for(path), std::nullopt) << path;
  EXPECT_EQ(parse_record_timescale("1ms"), RecordTimescale::ms);
  EXPECT_EQ(parse_record_timescale("ms"), RecordTimescale::ms);
  EXPECT_EQ(parse_record_timescale("1us"), RecordTimescale::us);
  EXPECT_EQ(parse_record_timescale("us"), RecordTimescale::us);
  EXPECT_EQ(parse_record_timescale("1 us"), RecordTimescale::us);
  for (const char* text : {"", "1", "10ms", "1ns", "1s", "mus"})
    EXPECT_EQ(parse_record_timescale(text), std::nullopt) << text;
}

}  // namespace
}  // namespace platform
