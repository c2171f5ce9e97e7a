/*
 * Tests both portmode overloads on a headless keyboard and screen: one reads the registers through
 * a PortBus, the other reads pins through a callback. The fixtures queue a key for a chosen time
 * and let portmode loop until that key ends it; the tests then compare text and attributes at
 * columns and rows counted from 1. A recording port and a string of pin numbers show what was
 * read. Register contents and the time of day must be set before the run, because portmode returns
 * only once it has taken a key.
 */
#include "portmonitor/port_monitor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/console/screen_text.hpp"
#include "tests/support/headless_backend.hpp"
#include "tests/support/recording_port.hpp"

namespace portmonitor {
namespace {

using platform::Screen;

class PortMonitorTest : public ::testing::Test {
 protected:
  // Runs the monitor until the key typed after `polls` polls ends it; returns the screen as
  // last shown before the key was taken.
  Screen run(Form form, int polls) {
    // The monitor looks for a key before each poll and pauses 100 ms after it, so this due time
    // lets exactly `polls` polls through: with 3 they run at 0, 100 and 200 ms, and the key is
    // found at 300.
    keys.type_at(static_cast<uint64_t>(polls) * 100, "q");
    portmode(con, bus, 0x378, form);
    // The register form leaves the console cleared in 40 columns, so con.screen() no longer holds
    // the picture by now.
    return keys.last_presented();
  }
  // The four cells from column 74 hold a short tag and the level, such as "B0 1".
  static std::string live(const Screen& s, int row) { return platform::text_at(s, 74, row, 4); }

  // Members are initialised in the order they are declared, so keys must stand before con, and
  // port and bios before bus.
  platform::HeadlessBackend keys;
  platform::Console con{keys};
  testsupport::RecordingPort port;
  platform::BiosMemory bios;
  platform::PortBus bus{port, 0x378, bios};
};

TEST_F(PortMonitorTest, FullFormDrawsTableInfoLineConnectorAndLabels) {
  const Screen s = run(Form::full, 1);
  EXPECT_EQ(platform::row_text(s, 1),
            "╔═Bezeichnung══Nr══BPort══Bit══Inv═══Richtung═════Bedeutung════Stand════Status═╗");
  // 73 cells from column 1 stop just short of the live column at 74, so the expected text doesn't
  // depend on what the poll read.
  EXPECT_EQ(platform::text_at(s, 1, 2, 73),
            "║ Stobe        01   +2     0    x  Bideriktional       RZ 0   Aus RVZ    ");
  EXPECT_EQ(platform::text_at(s, 1, 15, 62),
            "║ Auto Feed    14   +2     1    x  Bideriktional       VZ 1   ");
  EXPECT_EQ(platform::row_text(s, 20),
            "║ Gnd       19-25                                 Masseleitung                 ║");
  // The box character takes three bytes in UTF-8, hence the 3 for a single cell.
  EXPECT_EQ(platform::row_text(s, 21).substr(0, 3), "╚");
  EXPECT_EQ(platform::text_at(s, 1, 25, 80),
            "Info:(LPT1) Anfangsadresse port=peek(0x0040,0x0008);out-/inport(port+BPort,ZZ); ");
  EXPECT_EQ(platform::text_at(s, 15, 22, 46), "14  15  16  17  18  19  20  21  22  23  24  25");
  EXPECT_EQ(platform::text_at(s, 13, 23, 50), "01  02  03  04  05  06  07  08  09  10  11  12  13");
  EXPECT_EQ(s.at(1, 1).attr, 0x0F);    // white on the start-up black
  EXPECT_EQ(s.at(15, 22).attr, 0x6F);  // white on brown
  EXPECT_EQ(s.at(14, 22).attr, 0x0F);
  struct Label {
    int row;
    const char* text;
    uint8_t attr;
  } labels[] = {{2, "Aus RVZ", 0x5F},  {3, "Aus B 0", 0x1F},  {7, "Aus B 4", 0x3F},
                {11, "Ein B 4", 0x4F}, {12, "Ein B-3", 0x4F}, {15, "Ein AVZ", 0x5F},
                {16, "Ein B 0", 0x4F}};
  for (const Label& label : labels) {
    EXPECT_EQ(platform::text_at(s, 63, label.row, 7), label.text) << label.row;
    EXPECT_EQ(s.at(63, label.row).attr, label.attr) << label.row;
  }
  // Row 17 is drawn in the table but carries no direction label.
  EXPECT_EQ(platform::text_at(s, 63, 17, 7), "       ");
}

TEST_F(PortMonitorTest, StandaloneFormBlanksTheMeaningsAndTheSignLabels) {
  const Screen s = run(Form::standalone, 1);
  // These rows lose their meaning text in the standalone form, while the data rows keep theirs, as
  // "Datenbit0" in row 3 shows.
  for (int row : {2, 11, 12, 13, 14, 15, 16})
    EXPECT_EQ(platform::text_at(s, 56, row, 4), "    ") << row;
  EXPECT_EQ(platform::text_at(s, 1, 3, 60),
            "║ D0           02   +0     0          Ausgang     Datenbit0 ");
  EXPECT_EQ(platform::text_at(s, 80, 2, 1), "║");
  EXPECT_EQ(platform::text_at(s, 63, 2, 7), "       ");
  EXPECT_EQ(platform::text_at(s, 63, 15, 7), "       ");
  EXPECT_EQ(platform::text_at(s, 63, 3, 7), "Aus B 0");
  EXPECT_EQ(platform::text_at(s, 63, 16, 7), "Ein B 0");
}

TEST_F(PortMonitorTest, LiveColumnShowsEachBitOfTheRegisters) {
  // In the order data, status, control. 0x53 is 0101 0011, so rows 3 to 10 show bits 0, 1, 4 and 6
  // as 1; 0x20 sets only status bit 5, shown in row 13.
  port.registers = {0x53, 0x20, 0x00};
  const Screen s = run(Form::full, 1);
  struct Row {
    int row;
    const char* shown;
    uint8_t attr;
  } rows[] = {
      {3, "B0 1", 0x1F},  {4, "B1 1", 0x1F},  {5, "B2 0", 0x1F},  {6, "B3 0", 0x1F},
      {7, "B4 1", 0x3F},  {8, "B5 0", 0x3F},  {9, "B6 1", 0x3F},  {10, "B7 0", 0x3F},
      {11, "B6 0", 0x4F}, {12, "B7 0", 0x4F}, {13, "B5 1", 0x4F}, {14, "B4 0", 0x4F},
      {16, "B3 0", 0x4F}, {2, "RZ 1", 0x5F},  {15, "AZ 1", 0x5F},  // control 0: both lines high
  };
  for (const Row& row : rows) {
    EXPECT_EQ(live(s, row.row), row.shown) << row.row;
    EXPECT_EQ(s.at(74, row.row).attr, row.attr) << row.row;
  }
  // The register form has no live value in these rows, unlike the pin form, which also fills rows
  // 17 and 18.
  for (int row : {17, 18, 19, 20})
    EXPECT_EQ(live(s, row), "    ") << row;
}

TEST_F(PortMonitorTest, ControlBitsAreShownAsTheLevelsOnPinsOneAndFourteen) {
  // Control bits 0 and 1 are set and both lines show 0: the screen gives the inverted level, not
  // the register bit.
  port.registers = {0x00, 0x7F, 0x03};
  const Screen s = run(Form::standalone, 1);
  EXPECT_EQ(live(s, 2), "RZ 0");
  EXPECT_EQ(live(s, 15), "AZ 0");
}

TEST_F(PortMonitorTest, EachPollReadsEachRegisterOnceInOrderEveryHundredMilliseconds) {
  // Words at base, base + 1 and base + 2 log data and status, status and control, then control
  // alone, which makes five byte reads a poll.
  run(Form::full, 3);
  // Each read is a 16-bit word: the register and the byte after it (the control register's
  // neighbour lies in the idle block and reaches no register).
  EXPECT_EQ(port.log,
            "rdrsrsrcrc"
            "rdrsrsrcrc"
            "rdrsrsrcrc");
  EXPECT_EQ(keys.pauses(), (std::vector<int>{100, 100, 100}));
}

TEST_F(PortMonitorTest, TheMonitorNeverWritesAndReadsOnlyTheAddressesOfPort) {
  // A base where no port answers: the bus gives 0xFF and the backend is never reached.
  keys.type_at(100, "q");
  portmode(con, bus, 0, Form::full);
  EXPECT_EQ(port.log, "");
  // Bit 0 of the floating 0xFF shows as 1.
  EXPECT_EQ(platform::text_at(keys.last_presented(), 74, 3, 4), "B0 1");
}

TEST_F(PortMonitorTest, AKeyAlreadyWaitingEndsTheScreenBeforeTheFirstPoll) {
  keys.type("x");
  portmode(con, bus, 0x378, Form::full);
  EXPECT_EQ(port.log, "");
  // The table frame is already up, but the live column and the clock stay blank because the first
  // poll fills them.
  EXPECT_EQ(platform::text_at(keys.last_presented(), 74, 3, 4), "    ");
  EXPECT_EQ(platform::text_at(keys.last_presented(), 36, 24, 8), "        ");
  EXPECT_EQ(platform::row_text(keys.last_presented(), 1).substr(0, 3), "╔");
  EXPECT_EQ(con.keys_waiting(), 0u);
  EXPECT_EQ(con.width(), 40);  // left in 40 columns, cleared
  EXPECT_EQ(platform::row_text(con.screen(), 1), std::string(40, ' '));
}

TEST_F(PortMonitorTest, AnExtendedKeyLeavesItsScanCodeForTheCaller) {
  // An extended key reaches getch as 0 followed by its scan code. The monitor takes only the 0, so
  // the caller's next getch gives 72.
  keys.type_extended(72);
  portmode(con, bus, 0x378, Form::standalone);
  EXPECT_EQ(con.getch(), 72);
}

TEST_F(PortMonitorTest, ClockShowsHoursWithoutLeadingZeroInCyanOnBlack) {
  keys.set_time_of_day(9, 5, 7);
  const Screen s = run(Form::full, 1);
  // The hour is padded with a space, so the clock keeps its eight cells from column 36.
  EXPECT_EQ(platform::text_at(s, 36, 24, 8), " 9:05:07");
  EXPECT_EQ(s.at(36, 24).attr, 0x03);
  EXPECT_EQ(s.cursor_x, 80);
  EXPECT_EQ(s.cursor_y, 25);
}

}  // namespace
}  // namespace portmonitor

namespace portmonitor {
namespace {

class WorkbenchMonitorTest : public ::testing::Test {
 protected:
  platform::Screen run(int polls) {
    keys.type_at(static_cast<uint64_t>(polls) * 100, "q");
    // The callback logs each pin with a trailing space, so the spaces in pins_read count the
    // reads. The log grows over several runs until a test clears it.
    portmode(con, [this](int16_t pin) {
      pins_read += std::to_string(pin) + " ";
      // raw register bit of the pin: odd pins 1, even pins 0
      return static_cast<int16_t>(pin % 2);
    });
    return keys.last_presented();
  }

  platform::HeadlessBackend keys;
  platform::Console con{keys};
  std::string pins_read;
};

TEST_F(WorkbenchMonitorTest, ShowsEverySignalPinThroughThePinReaderWhiteOnBlue) {
  keys.set_time_of_day(13, 4, 59);
  const platform::Screen s = run(1);
  struct Row {
    int row;
    const char* shown;
    uint8_t attr;
  } rows[] = {
      {2, "B  1", 0x3F},  {3, "A1 0", 0x4F},  {4, "A2 1", 0x4F},  {10, "A8 1", 0x4F},
      {11, "E  0", 0x5F}, {14, "E  1", 0x5F}, {15, "B  0", 0x3F}, {16, "E  1", 0x5F},
      {17, "B  0", 0x3F}, {18, "B  1", 0x3F},
  };
  // Pin n stands in row n + 1 and its value is shown as returned, without inversion: pin 1 gives 1
  // in row 2, pin 14 gives 0 in row 15.
  for (const Row& row : rows) {
    EXPECT_EQ(platform::text_at(s, 74, row.row, 4), row.shown) << row.row;
    EXPECT_EQ(s.at(74, row.row).attr, row.attr) << row.row;
  }
  EXPECT_EQ(pins_read, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 ");
  EXPECT_EQ(s.at(1, 1).attr, 0x1F);
  EXPECT_EQ(s.at(1, 24).attr, 0x1F);
  EXPECT_EQ(platform::text_at(s, 56, 2, 4), "    ");     // no meanings
  EXPECT_EQ(platform::text_at(s, 63, 3, 7), "       ");  // no label column
  EXPECT_EQ(platform::text_at(s, 36, 24, 8), "13:04:59");
  EXPECT_EQ(s.at(36, 24).attr, 0x03);
  EXPECT_EQ(platform::text_at(s, 15, 22, 2), "14");
  EXPECT_EQ(s.at(15, 22).attr, 0x6F);
  // No mode switch at the end: the monitor stays on the 80-column screen.
  EXPECT_EQ(con.width(), 80);
  EXPECT_EQ(platform::text_at(con.screen(), 74, 2, 4), "B  1");
}

TEST_F(WorkbenchMonitorTest, SeventeenReadsPerPollAndNoneWhenAKeyWaits) {
  run(2);
  // Two polls of 17 pins make 34 reads.
  EXPECT_EQ(std::count(pins_read.begin(), pins_read.end(), ' '), 34);
  // Without this the first run's pins would still be in the string and the check for no reads
  // would fail.
  pins_read.clear();
  keys.type("x");
  portmode(con, [this](int16_t pin) {
    pins_read += std::to_string(pin);
    return int16_t{0};
  });
  EXPECT_EQ(pins_read, "");
}

}  // namespace
}  // namespace portmonitor
