#include <gtest/gtest.h>

#include "tests/workbench/workbench_fixture.hpp"

namespace tavrin {
namespace {

using Settings = WorkbenchTest;

TEST_F(Settings, StartupDefaultsLoadPortNamePinsAndFlagsAndKeepTheRest) {
  recorded.AUTO = 6;
  recorded.DBIT3 = 1;
  recorded.segment = 0x40;
  for (int k = 1; k <= 8; ++k)
    recorded.PIN(k) = 1;
  automatisch(recorded);
  EXPECT_EQ(recorded.port, 0x378);
  EXPECT_STREQ(recorded.pname, "[A] LPT1 0x0040,0x0008");
  const int16_t pins[8] = {10, 11, 12, 13, 14, 15, 16, 17};
  const int16_t flags[8] = {0, 0, 0, 0, 'N', 'N', 0, 'N'};
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(recorded.PIN(k), pins[k - 1]) << k;
    EXPECT_EQ(recorded.BIT(k), flags[k - 1]) << k;
  }
  EXPECT_EQ(recorded.AUTO, 6);
  EXPECT_EQ(recorded.DBIT3, 1);
  EXPECT_EQ(recorded.segment, 0x40);
}

TEST_F(Settings, AnLpt1WordOfZeroGivesPortZero) {
  platform::BiosMemory empty;
  platform::PortBus no_port{recorder, 0x378, empty};
  Workbench bare{con, no_port};
  automatisch(bare);
  EXPECT_EQ(bare.port, 0);
}

TEST_F(Settings, EachPinIsOneReadOfItsRegisterBitUncorrected) {
  // data 0xA5, status 0x58, control 0x0A
  recorder.registers = {0xA5, 0x58, 0x0A};
  struct Case {
    int16_t pin, value;
    const char* read;
  } cases[] = {
      {1, 0, "rc"},  // control bit 0 as read: the hardware inversion is not undone
      {2, 1, "rdrs"},  {3, 0, "rdrs"},  {4, 1, "rdrs"},  {5, 0, "rdrs"},
      {6, 0, "rdrs"},  {7, 1, "rdrs"},  {8, 0, "rdrs"},  {9, 1, "rdrs"},
      {10, 1, "rsrc"}, {11, 0, "rsrc"}, {12, 0, "rsrc"}, {13, 1, "rsrc"},
      {14, 1, "rc"},   {15, 1, "rsrc"}, {16, 0, "rc"},   {17, 1, "rc"},
  };
  for (const Case& c : cases) {
    recorder.log.clear();
    EXPECT_EQ(lies(recorded, c.pin, 0), c.value) << c.pin;
    // one 16-bit read: the register and the byte after it (after control: the idle block)
    EXPECT_EQ(recorder.log, c.read) << c.pin;
  }
}

TEST_F(Settings, NumbersThatNameNoSignalPinReadZeroWithoutAPortAccess) {
  recorder.registers = {0xFF, 0xFF, 0xFF};
  for (int16_t pin : {0, 18, 25, -1, 100, 32767}) {
    EXPECT_EQ(lies(recorded, pin, 0), 0) << pin;
  }
  EXPECT_EQ(recorder.log, "");
}

TEST_F(Settings, SamplerReadsEachBitOnItsOwnAndEveryNonZeroFlagInverts) {
  recorder.registers = {0x01, 0x00, 0x00};  // pin 2 high, every other bit 0
  const int16_t pins[8] = {2, 2, 3, 3, 0, 2, 3, 2};
  const int16_t flags[8] = {0, 'N', 'n', 0, 'N', 1, 0, -5};
  const int16_t expected[8] = {1, 0, 1, 0, 1, 0, 0, 0};
  for (int k = 1; k <= 8; ++k) {
    recorded.PIN(k) = pins[k - 1];
    recorded.BIT(k) = flags[k - 1];
  }
  recorder.log.clear();
  init(recorded);
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(recorded.DBIT(k), expected[k - 1]) << k;
  // seven data reads (pin 0 reads nothing), each a word of data and status
  EXPECT_EQ(recorder.log, "rdrsrdrsrdrsrdrsrdrsrdrsrdrs");
}

}  // namespace
}  // namespace tavrin
