/*
 * Checks how the text of a port choice becomes an open port: parse_port_choice fills a PortChoice,
 * and open_port turns that into a backend, a base and the BIOS words. Tables of accepted and
 * refused texts cover the parser, and the simulator is inspected through its bench object. The raw
 * backend runs on a temporary file whose offsets stand for port addresses, so its writes can be
 * compared byte by byte. The fixture creates that file empty, so a test fills it before opening
 * the port.
 */
#include "platform/backends/port_choice.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backends/port_backends.hpp"
#include "platform/backends/raw/raw_port.hpp"
#include "platform/host/legacy_ports.hpp"
#include "platform/os/number.hpp"
#include "platform/port/bios.hpp"
#include "platform/port/port_bus.hpp"
#include "simbench/sim_bench.hpp"

namespace platform {
namespace {

// The clock handed to open_port. It stays at 0, so nothing timed by it moves on between two reads.
uint64_t frozen_clock() {
  return 0;
}

// One accepted text and the fields it must parse to. Rows whose text names no map leave map at its
// default and so expect an empty one.
struct GoodSpec {
  const char* text;
  std::string_view backend;
  uint16_t base;
  const char* path;
  const char* map = "";
};

TEST(PortChoice, AcceptsEachBackendsForms) {
  // 0xFFFD is the highest base, because its control register at base + 2 is then 0xFFFF, the last
  // port. After the base or the chip only the first colon separates: raw:0278:ports:2 gives the
  // path ports:2.
  const GoodSpec cases[] = {
      {"sim", "sim", 0, ""},
      {"raw:378", "raw", 0x378, "/dev/port"},
      {"raw:0x3bc", "raw", 0x3BC, "/dev/port"},
      {"raw:0XFFFD:/tmp/ports", "raw", 0xFFFD, "/tmp/ports"},
      {"raw:1", "raw", 0x0001, "/dev/port"},
      {"raw:0278:ports:2", "raw", 0x278, "ports:2"},
      {"ppdev:/dev/parport0", "ppdev", 0, "/dev/parport0"},
      {"ppdev:lp", "ppdev", 0, "lp"},
      {"gpio:bench-port", "gpio", 0, "bench-port"},
      {"gpio:/dev/gpiochip0:pi", "gpio", 0, "/dev/gpiochip0", "pi"},
      {"gpio:gpiochip1:maps/a:b.map", "gpio", 0, "gpiochip1", "maps/a:b.map"},
  };
  for (const GoodSpec& c : cases) {
    SCOPED_TRACE(c.text);
    PortChoice spec;
    // A leftover path must be replaced even by sim, which names none.
    spec.path = "stale";
    std::string error;
    ASSERT_TRUE(parse_port_choice(c.text, spec, error)) << error;
    EXPECT_EQ(spec.entry().name, c.backend);
    EXPECT_EQ(spec.base, c.base);
    EXPECT_EQ(spec.path, c.path);
    EXPECT_EQ(spec.map, c.map);
    EXPECT_EQ(error, "");
  }
}

TEST(PortChoice, RejectsEverythingElseWithOneLine) {
  const char* cases[] = {"",       "xyz",      "SIM",      "sim:",      "sim ",     "raw",
                         "raw:",   "raw:0",    "raw:FFFE", "raw:10000", "raw:0x",   "raw:37g",
                         "raw:-1", "raw:+378", "raw: 378", "raw:378:",  "raw::x",   "ppdev",
                         "ppdev:", "lpt1",     "gpio",     "gpio:",     "gpio::pi", "gpio:x:"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    PortChoice spec;
    std::string error;
    // A good parse first, so that the checks after the refusal can show the spec keeping its old
    // backend and path.
    ASSERT_TRUE(parse_port_choice("ppdev:kept", spec, error));
    EXPECT_FALSE(parse_port_choice(text, spec, error));
    EXPECT_EQ(spec.entry().name, std::string_view("ppdev"));
    EXPECT_EQ(spec.path, "kept");
    EXPECT_NE(error.find(std::string("'") + text + "'"), std::string::npos) << error;
    // The message also names the form of each registered backend, so a new entry in the table is
    // checked here without a change to the test.
    for (const PortBackendEntry& backend : port_backends()) {
      EXPECT_NE(error.find(backend.form), std::string::npos) << error;
    }
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// What a test opens a port with: no circuit that moves by itself, the lines held for the tests.
PortOpening opening(const SimOptions& sim) {
  return PortOpening{sim, frozen_clock, "backends_tests"};
}

TEST(PortChoice, TheDefaultIsTheSimulatedBenchsEntry) {
  const PortChoice spec;
  // Compares addresses: entry() has to refer to the table's first row itself, not to a copy.
  EXPECT_EQ(&spec.entry(), &port_backends().front());
  EXPECT_EQ(spec.entry().name, std::string_view("sim"));
  EXPECT_TRUE(spec.simulated());
}

TEST(PortChoice, SimOpensTheBenchWithItsFaults) {
  PortChoice spec;  // sim
  SimOptions sim{Circuit::adder, {.held = {{15, false}, {2, true}}}};
  OpenedPort port;
  std::string error;
  ASSERT_TRUE(open_port(spec, opening(sim), port, error)) << error;
  auto* bench = dynamic_cast<SimBench*>(port.backend.get());
  ASSERT_NE(bench, nullptr);
  EXPECT_EQ(bench->plugged_in().built_in, Circuit::adder);
  EXPECT_FALSE(bench->pin_level(15));
  EXPECT_EQ(port.backend->read(Reg::data), 0x01);
  EXPECT_EQ(port.base, 0x378);
  EXPECT_EQ(port.bios.lpt1, 0x378);
  EXPECT_EQ(port.bios.lpt2, 0);
  EXPECT_EQ(port.bios.com, (std::array<uint16_t, 4>{0x3F8, 0x2F8, 0, 0}));
  EXPECT_EQ(port.bios.keyboard_flags, 0);
  EXPECT_EQ(port.warning, "");
}

// A regular file standing in for the 64 KiB I/O port space, removed with the test.
class RawPortFile : public testing::Test {
 protected:
  // mkstemp replaces the X's in place, so it needs a writable buffer, and it creates the file,
  // which gives each test its own.
  void SetUp() override {
    std::string name = testing::TempDir() + "raw_port_test_XXXXXX";
    int fd = mkstemp(name.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = name;
  }
  void TearDown() override { std::filesystem::remove(path_); }

  // Byte i holds (31 * i + 7) mod 256: 7, 38, 69, and 30 at i = 9. As 31 is odd, 256 bytes in a
  // row all differ, so a read from a nearby wrong address shows. original_ keeps the copy for
  // later comparison.
  void fill(size_t size) {
    original_.resize(size);
    for (size_t i = 0; i < size; ++i)
      original_[i] = static_cast<uint8_t>(i * 31 + 7);
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(original_.data()),
               static_cast<std::streamsize>(original_.size()));
  }
  std::vector<uint8_t> contents() const {
    std::ifstream file(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  // Returns the result besides checking it, because a failed EXPECT does not stop the test; the
  // caller's ASSERT_TRUE does, before a null backend is used.
  bool open(uint16_t base, OpenedPort& port) {
    PortChoice spec;
    std::string error;
    EXPECT_TRUE(parse_port_choice("raw:" + hex(base) + ":" + path_, spec, error)) << error;
    bool ok = open_port(spec, opening(SimOptions{}), port, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  std::string path_;
  std::vector<uint8_t> original_;
};

TEST_F(RawPortFile, OnlyTheBaseRegistersAreReached) {
  // One base inside the accepted range and both of its ends.
  for (uint16_t base : {uint16_t{0x1234}, uint16_t{0x0001}, uint16_t{0xFFFD}}) {
    SCOPED_TRACE(hex(base));
    // Filled anew in each round, since the previous one left its writes in the file.
    fill(RawPort::kPortSpaceSize);
    OpenedPort port;
    ASSERT_TRUE(open(base, port));
    EXPECT_EQ(port.base, base);
    EXPECT_EQ(dynamic_cast<SimBench*>(port.backend.get()), nullptr);
    EXPECT_EQ(port.bios.lpt1, base);
    EXPECT_EQ(port.bios.com, host::serial_port_bases(""));
    BiosMemory bios(port.bios);
    PortBus bus(*port.backend, port.base, bios);

    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(bus.inportb(base + k), original_[base + k]);
    // The counter is wider than a port address, as a uint16_t would wrap from 0xFFFF to 0 and
    // never end the loop. Address 0x1234 is sent 0x34 ^ 0xA5 = 0x91; only the three registers may
    // keep such a value.
    for (uint32_t address = 0; address <= 0xFFFF; ++address) {
      bus.outportb(static_cast<uint16_t>(address), static_cast<uint8_t>(address ^ 0xA5));
    }
    bus.outport(static_cast<uint16_t>(base + 2), 0x6996);  // high byte into the idle block

    std::vector<uint8_t> expected = original_;
    expected[base] = static_cast<uint8_t>(base ^ 0xA5);
    expected[base + 1] = static_cast<uint8_t>((base + 1) ^ 0xA5);
    expected[base + 2] = 0x96;
    EXPECT_TRUE(contents() == expected);
    // The low byte comes from base and the high byte from base + 1: 0x91 and 0x90 for base 0x1234,
    // so 0x9091.
    EXPECT_EQ(bus.inport(base), expected[base] | expected[base + 1] << 8);
  }
}

// A stand-in shortened while the port is open: what lies past its end floats high.
TEST_F(RawPortFile, ReadsPastTheEndFloatHigh) {
  fill(RawPort::kPortSpaceSize);
  OpenedPort port;
  ASSERT_TRUE(open(0x378, port));
  std::filesystem::resize_file(path_, 0x379);  // holds the data register of 0x378 only
  EXPECT_EQ(port.backend->read(Reg::data), original_[0x378]);
  EXPECT_EQ(port.backend->read(Reg::status), 0xFF);
  EXPECT_EQ(port.backend->read(Reg::control), 0xFF);
}

TEST_F(RawPortFile, BackendsThatCannotStartSayWhy) {
  fill(16);
  struct ErrorCase {
    std::string spec, device, hint;
  };
  // These texts all parse; it is open_port that must fail.
  const ErrorCase cases[] = {
      {"raw:378:/nonexistent/port", "/nonexistent/port", "nicht gefunden – Pfad prüfen"},
      {"ppdev:" + path_, path_, "kein Parallelport"},
      {"ppdev:/dev/parport99", "/dev/parport99", "modprobe"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.spec);
    PortChoice spec;
    std::string error;
    ASSERT_TRUE(parse_port_choice(c.spec, spec, error)) << error;
    OpenedPort port;
    EXPECT_FALSE(open_port(spec, opening(SimOptions{}), port, error));
    EXPECT_EQ(port.backend, nullptr);
    // Searching backwards from position 0 makes this a prefix test: the message has to begin with
    // the device.
    EXPECT_EQ(error.rfind(c.device + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.hint), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  EXPECT_TRUE(contents() == original_);
}

TEST_F(RawPortFile, APciCardsBaseIsTheBiosLpt1) {
  fill(RawPort::kPortSpaceSize);
  OpenedPort port;
  ASSERT_TRUE(open(0xD010, port));
  EXPECT_EQ(port.base, 0xD010);
  const BiosMemory bios(port.bios);
  // 0040:0008 is the BIOS data area's word for LPT1. The write below takes its address from there,
  // as a DOS program would.
  EXPECT_EQ(bios.peek(0x0040, 0x0008), 0xD010);
  PortBus bus(*port.backend, port.base, bios);
  bus.outport(bios.peek(0x0040, 0x0008), 0x0043);
  EXPECT_EQ(contents()[0xD010], 0x43);
}

}  // namespace
}  // namespace platform
