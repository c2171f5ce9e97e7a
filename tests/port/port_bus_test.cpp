#include "platform/port/port_bus.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace platform {
namespace {

// Registers with distinct contents, and a log of every access the bus makes.
class RecordingBackend : public PortBackend {
 public:
  struct Access {
    bool write;
    Reg reg;
    uint8_t value;
    bool operator==(const Access&) const = default;
  };

  std::array<uint8_t, 3> regs = {0x11, 0x22, 0x33};
  std::vector<Access> log;

  uint8_t read(Reg reg) override {
    uint8_t value = regs[static_cast<int>(reg)];
    log.push_back({false, reg, value});
    return value;
  }
  void write(Reg reg, uint8_t value) override {
    regs[static_cast<int>(reg)] = value;
    log.push_back({true, reg, value});
  }
};

constexpr uint16_t kBase = 0x378;

struct AddressCase {
  uint16_t address;
  uint8_t read;            // what inportb returns
  std::optional<Reg> reg;  // the register reached, if any
};

TEST(PortBus, EachAddressReachesOnlyItsRegister) {
  const AddressCase cases[] = {
      {kBase - 1, 0xFF, std::nullopt}, {kBase, 0x11, Reg::data},
      {kBase + 1, 0x22, Reg::status},  {kBase + 2, 0x33, Reg::control},
      {kBase + 3, 0x00, std::nullopt}, {kBase + 4, 0x00, std::nullopt},
      {kBase + 5, 0x00, std::nullopt}, {kBase + 6, 0x00, std::nullopt},
      {kBase + 7, 0x00, std::nullopt}, {kBase + 8, 0xFF, std::nullopt},
      {0xFFFF, 0xFF, std::nullopt},    {0x0000, 0xFF, std::nullopt},
  };
  BiosMemory bios;
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "address 0x" << std::hex << c.address);
    RecordingBackend backend;
    PortBus bus(backend, kBase, bios);

    EXPECT_EQ(bus.inportb(c.address), c.read);
    bus.outportb(c.address, 0xC4);

    std::vector<RecordingBackend::Access> expected;
    if (c.reg) expected = {{false, *c.reg, c.read}, {true, *c.reg, 0xC4}};
    EXPECT_EQ(backend.log, expected);
  }
}

TEST(PortBus, WordsAreLowByteFirst) {
  RecordingBackend backend;
  BiosMemory bios;
  PortBus bus(backend, kBase, bios);

  EXPECT_EQ(bus.inport(kBase), 0x2211);
  EXPECT_EQ(bus.inport(kBase + 2), 0x0033);  // high byte from the idle block
  EXPECT_EQ(bus.inport(kBase - 1), 0x11FF);  // low byte from the floating bus
  backend.log.clear();

  bus.outport(kBase, 0xABCD);
  std::vector<RecordingBackend::Access> expected = {{true, Reg::data, 0xCD},
                                                    {true, Reg::status, 0xAB}};
  EXPECT_EQ(backend.log, expected);
}

// A backend that reads a word of two registers at once, and the words that reach it so.
class WordBackend : public RecordingBackend {
 public:
  std::vector<Reg> words;
  uint16_t read_word(Reg low) override {
    words.push_back(low);
    return RecordingBackend::read_word(low);
  }
};

TEST(PortBus, AWordOfTwoRegistersIsTheBackendsToReadAtOnce) {
  WordBackend backend;
  BiosMemory bios;
  PortBus bus(backend, kBase, bios);
  EXPECT_EQ(bus.inport(kBase), 0x2211);
  EXPECT_EQ(bus.inport(kBase + 1), 0x3322);
  EXPECT_EQ(bus.inport(kBase + 2), 0x0033);  // the control register and the idle block
  EXPECT_EQ(bus.inport(kBase - 1), 0x11FF);  // the floating bus and the data register
  EXPECT_EQ(backend.words, (std::vector<Reg>{Reg::data, Reg::status}));
}

TEST(PortBus, WordAddressWrapsAtFFFF) {
  RecordingBackend backend;
  BiosMemory bios;
  PortBus bus(backend, 0x0000, bios);

  EXPECT_EQ(bus.inport(0xFFFF), 0x11FF);
  backend.log.clear();
  bus.outport(0xFFFF, 0x5AA5);
  std::vector<RecordingBackend::Access> expected = {{true, Reg::data, 0x5A}};
  EXPECT_EQ(backend.log, expected);
}

TEST(Bios, PeekReadsThePortWords) {
  BiosPorts ports;
  ports.com = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  ports.lpt1 = 0x378;
  ports.lpt2 = 0x278;
  ports.keyboard_flags = 0x1234;
  BiosMemory bios(ports);

  struct WordCase {
    uint16_t segment, offset, value;
  };
  const WordCase cases[] = {
      {0x0040, 0x0000, 0x3F8},  {0x0040, 0x0002, 0x2F8},  {0x0040, 0x0004, 0x3E8},
      {0x0040, 0x0006, 0x2E8},  {0x0040, 0x0008, 0x378},  {0x0040, 0x000A, 0x278},
      {0x0040, 0x0017, 0x1234}, {0x0040, 0x000C, 0x0000},  // LPT3: none
      {0x0000, 0x0408, 0x378},                             // the same byte through another segment
      {0x0040, 0x0009, 0x7803},                            // an odd address straddles LPT1 and LPT2
      {0x0040, 0x0019, 0x0000}, {0xB800, 0x0000, 0x0000},
  };
  RecordingBackend backend;
  PortBus bus(backend, 0x378, bios);
  for (const WordCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.segment << ":" << c.offset);
    EXPECT_EQ(bios.peek(c.segment, c.offset), c.value);
    EXPECT_EQ(bus.peek(c.segment, c.offset), c.value);
  }
  EXPECT_TRUE(backend.log.empty());
}

TEST(Bios, AddressWrapsAtOneMegabyte) {
  BiosPorts ports;
  ports.com[0] = 0x03F8;
  BiosMemory bios(ports);

  // FFFF:0410 is linear 0x100400, which an 8086 reaches as 0x400, COM1's word.
  EXPECT_EQ(bios.peek(0xFFFF, 0x0410), 0x03F8);
  // The word at 0xFFFFF takes its high byte from address 0.
  bios.poke(0x0000, 0x0000, 0x2211);
  bios.poke(0xFFFF, 0x000E, 0x4400);  // bytes 0xFFFFE, 0xFFFFF
  EXPECT_EQ(bios.peek(0xFFFF, 0x000F), 0x1144);
  bios.poke(0xF000, 0xFFFF, 0xBEEF);  // bytes 0xFFFFF and 0
  EXPECT_EQ(bios.peek(0xFFFF, 0x000E), 0xEF00);
  EXPECT_EQ(bios.peek(0x0000, 0x0000), 0x22BE);
}

}  // namespace
}  // namespace platform
