#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "tests/workbench/workbench_fixture.hpp"

namespace tavrin {
namespace {

// A recording port that notes the console's clock at every write to the data register and
// then shows its next register values, so that each cycle of the monitor can see new levels.
class CyclePort : public testsupport::RecordingPort {
 public:
  explicit CyclePort(platform::HeadlessBackend& clock) : clock_(clock) {}
  void write(platform::Reg reg, uint8_t value) override {
    RecordingPort::write(reg, value);
    if (reg != platform::Reg::data) return;
    data_writes_at.push_back(clock_.now_ms());
    if (!next_registers.empty()) {
      registers = next_registers.front();
      next_registers.pop_front();
    }
  }

  std::deque<std::array<uint8_t, 3>> next_registers;
  std::vector<uint64_t> data_writes_at;

 private:
  platform::HeadlessBackend& clock_;
};

// The automatic pin map: on it the levels of the speed circuit's pins are the bits.
constexpr int16_t kAutomaticPins[8] = {15, 13, 12, 10, 1, 14, 16, 17};

class SpeedMonitor : public WorkbenchTest {
 protected:
  SpeedMonitor() { automatisch(cycled); }

  // Bits 1-8 on data pins 2-9, none inverted: the data register reads zahl2 << 4 | zahl1.
  void digits_on_data_pins() {
    for (int k = 1; k <= 8; ++k) {
      cycled.PIN(k) = static_cast<int16_t>(k + 1);
      cycled.BIT(k) = 0;
    }
  }

  CyclePort port{keys};
  platform::PortBus port_bus{port, 0x378, bios};
  Workbench cycled{con, port_bus};
};

const std::string kEmpty = "║" + std::string(44, ' ') + "║";

TEST_F(SpeedMonitor, AKeyAlreadyWaitingLeavesFrameBoxesAndEmptyFieldsAndRunsNoCycle) {
  keys.type("x");
  ASSERT_TRUE(run([&] { a7(cycled); }));

  const std::string pins = "║      ║║PIN           ║PIN           ║║     ║";
  const std::string expected[18] = {
      "╔════════════════════════════════════════════╗",
      "║Zahl 1..................................[  ]║",
      "║Zahl 2..................................[  ]║",
      kEmpty,
      "║      ╔═══════════════════════════════╗     ║",
      "║      ║╔══════Zahl1═══╦══════Zahl2═══╗║     ║",
      pins,
      pins,
      pins,
      pins,
      "║      ║╚══════════════╩══════════════╝║     ║",
      "║      ╚═══════════════════════════════╝     ║",
      kEmpty,
      "║             (Zahl2*10)+Zahl1               ║",
      "║Drehzahl in Sec........................[   ]║",
      kEmpty,
      "║Drehzahl in Min.......................[    ]║",
      "╚════════════════════════════════════════════╝",
  };
  for (int y = 1; y <= 18; ++y)
    EXPECT_EQ(work(1, y, 46), expected[y - 1]) << "row " << y;

  // White on blue frame and brackets, light blue boxes, red value fields after each "PIN".
  for (auto [x, y] : {std::pair{1, 1}, {46, 18}, {1, 7}, {43, 2}, {42, 15}, {20, 4}, {7, 7}})
    EXPECT_EQ(work_attr(x, y), 0x1F) << x << "," << y;
  for (auto [x, y] : {std::pair{8, 5}, {40, 12}, {10, 7}, {12, 10}, {24, 8}, {39, 9}})
    EXPECT_EQ(work_attr(x, y), 0x19) << x << "," << y;
  for (int y = 7; y <= 10; ++y)
    for (int x : {13, 23, 28, 38})
      EXPECT_EQ(work_attr(x, y), 0x49) << x << "," << y;

  EXPECT_EQ(port.log, "");  // no sample, no write
  EXPECT_TRUE(keys.pauses().empty());
  ASSERT_EQ(con.keys_waiting(), 1u);
  EXPECT_EQ(con.getch(), 'x');
}

TEST_F(SpeedMonitor, ShowsEachPinTheDigitsAndBothSpeedsAsSampled) {
  for (int k = 1; k <= 8; ++k)
    wb.PIN(k) = kAutomaticPins[k - 1];
  // The start-up flags (bits 5, 6 and 8 'N') undo the port's inversion of pins 1, 14, 17.
  struct Case {
    const char* name;
    uint8_t levels;  // bit k-1: the level of bit k's pin
    int16_t flag1;
    const char* rows[8];  // pin rows of bits 1-8
    const char *zahl1, *zahl2, *sum, *per_second, *per_minute;
  } cases[] = {
      {"all low",
       0x00,
       0,
       {"15        0", "13        0", "12        0", "10        0", " 1    N   0", "14    N   0",
        "16        0", "17    N   0"},
       "  ",
       "  ",
       "[[0]]",
       "   ",
       "    "},
      {"all high",
       0xFF,
       0,
       {"15        1", "13        1", "12        1", "10        1", " 1    N   1", "14    N   1",
        "16        1", "17    N   1"},
       "15",
       "15",
       "[[165]]",
       "165",
       "9900"},
      {"digits 3 and 4",
       0x43,
       0,
       {"15        1", "13        1", "12        0", "10        0", " 1    N   0", "14    N   0",
        "16        1", "17    N   0"},
       " 3",
       " 4",
       "[[43]]",
       " 43",
       "2580"},
      {"bit 1 inverted by the flag n",
       0x03,
       'n',
       {"15    n   0", "13        1", "12        0", "10        0", " 1    N   0", "14    N   0",
        "16        0", "17    N   0"},
       " 2",
       "  ",
       "[[2]]",
       "  2",
       " 120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 1; k <= 8; ++k)
      sim.hold_pin(kAutomaticPins[k - 1], (c.levels >> (k - 1)) & 1);
    wb.BIT1 = c.flag1;
    keys.type_at(keys.now_ms() + 10, "x");  // one cycle
    ASSERT_TRUE(run([&] { a7(wb); }));
    ASSERT_EQ(con.getch(), 'x');

    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(work(13, 6 + k, 11), c.rows[k - 1]) << "bit " << k;
    for (int k = 5; k <= 8; ++k)
      EXPECT_EQ(work(28, 2 + k, 11), c.rows[k - 1]) << "bit " << k;
    EXPECT_EQ(work(42, 2, 5), std::string("[") + c.zahl1 + "]║");
    EXPECT_EQ(work(42, 3, 5), std::string("[") + c.zahl2 + "]║");
    EXPECT_EQ(work(20, 4, 8), (c.sum + std::string(8, ' ')).substr(0, 8));
    EXPECT_EQ(work(41, 15, 5), std::string("[") + c.per_second + "]");
    EXPECT_EQ(work(40, 17, 6), std::string("[") + c.per_minute + "]");

    // White on red pin rows, red on blue values.
    EXPECT_EQ(work_attr(13, 7), 0x4F);
    EXPECT_EQ(work_attr(38, 10), 0x4F);
    for (auto [x, y] : {std::pair{43, 2}, {44, 3}, {20, 4}, {42, 15}, {44, 17}})
      EXPECT_EQ(work_attr(x, y), 0x14) << x << "," << y;
  }
}

TEST_F(SpeedMonitor, EachCycleSamplesPausesTenMsAndThenWritesFourToTheDataRegister) {
  // A cursor key arriving during the third pause: both of its bytes are left unread.
  keys.type_at(30, std::string_view("\0H", 2));
  ASSERT_TRUE(run([&] { a7(cycled); }));

  EXPECT_EQ(keys.pauses(), (std::vector<int>{10, 10, 10}));
  EXPECT_EQ(port.data_writes_at, (std::vector<uint64_t>{10, 20, 30}));
  // Start-up pins 10-17, each a read of its own; then the word 4: data 0x04, status 0.
  const std::string cycle =
      "rsrc"
      "rsrc"
      "rsrc"
      "rsrc"
      "rc"
      "rsrc"
      "rc"
      "rc"
      "wdws";
  EXPECT_EQ(port.log, cycle + cycle + cycle);
  EXPECT_EQ(port.written[0], 0x04);
  EXPECT_EQ(port.written[1], 0x00);
  EXPECT_EQ(port.written[2], -1);  // the control register is left alone

  ASSERT_EQ(con.keys_waiting(), 2u);
  EXPECT_EQ(con.getch(), 0);
  EXPECT_EQ(con.getch(), 'H');
}

TEST_F(SpeedMonitor, EveryCycleRewritesTheFieldsAndTheUnpaddedValueLeavesABracketBehind) {
  digits_on_data_pins();
  port.registers = {0x43, 0x00, 0x00};          // first cycle: 43
  port.next_registers.push_back({0x07, 0, 0});  // second cycle: 7
  keys.type_at(20, "x");
  ASSERT_TRUE(run([&] { a7(cycled); }));

  EXPECT_EQ(port.data_writes_at.size(), 2u);
  EXPECT_EQ(work(20, 4, 8), "[[7]]]  ");
  EXPECT_EQ(work(42, 2, 4), "[ 7]");
  EXPECT_EQ(work(42, 3, 4), "[  ]");
  EXPECT_EQ(work(41, 15, 5), "[  7]");
  EXPECT_EQ(work(40, 17, 6), "[ 420]");
  EXPECT_EQ(work(13, 9, 11), " 4        1");
  EXPECT_EQ(work(28, 9, 11), " 8        0");
}

TEST_F(SpeedMonitor, OneKeyStopsTheMonitorAndEndsTheKeyWaitAfterIt) {
  wb.akt = 7;
  keys.type_at(20, "x");
  // Had the monitor read the key, the dispatcher's key wait would find the script empty.
  EXPECT_TRUE(run([&] { ausgewe(wb); }));
  EXPECT_EQ(con.keys_waiting(), 0u);
  EXPECT_EQ(keys.keys_left(), 0u);
  EXPECT_EQ(sim.data_latch(), 0x04);
}

}  // namespace
}  // namespace tavrin
