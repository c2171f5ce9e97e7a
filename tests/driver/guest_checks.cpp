// Register checks run inside the test guest, against the kernel's parport_pc driver: the raw
// backend over /dev/port and the ppdev backend on /dev/parport0, one table of rows for both.
// Prints TAP (one "ok"/"not ok" line per row) for the host script to read.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/ppdev/ppdev_port.hpp"
#include "platform/backends/raw/raw_port.hpp"
#include "platform/port/bios.hpp"
#include "platform/port/port_bus.hpp"

namespace {

using platform::PortBackend;
using platform::Reg;

constexpr uint16_t kBase = 0x378;
constexpr uint8_t kIdle = 0x0C;     // control: Init high, Select In low
constexpr uint8_t kReverse = 0x20;  // control bit 5: data lines are inputs

enum class Backend { raw, ppdev };

// What a row read next to what it should have read.
struct Outcome {
  int got;
  int expected;
};

struct Row {
  Backend backend;
  std::string name;
  std::function<Outcome(PortBackend&)> run;
};

Outcome data_round_trip(PortBackend& port, uint8_t value) {
  port.write(Reg::control, kIdle);
  port.write(Reg::data, value);
  return {port.read(Reg::data), value};
}

Outcome control_read_back(PortBackend& port, uint8_t value, uint8_t expected) {
  port.write(Reg::control, value);
  const uint8_t got = port.read(Reg::control);
  port.write(Reg::control, kIdle);
  return {got, expected};
}

// QEMU's printer on the port answers a strobe (control bit 0 set, then cleared) over the next
// status reads: not busy with Ack high, then Ack pulsed low, then busy again and at rest
// (0xD8: Busy, Ack, Select and Error lines high). Four reads in a row, packed into one number.
Outcome strobe_handshake(PortBackend& port) {
  port.write(Reg::control, kIdle);
  port.write(Reg::data, 0x43);
  port.write(Reg::control, kIdle | 0x01);
  port.write(Reg::control, kIdle);
  int got = 0;
  for (int i = 0; i < 4; ++i)
    got = got << 8 | port.read(Reg::status);
  return {got, 0x5818D8D8};
}

// With bit 5 set the data register reads the lines (QEMU pulls them high), and after
// clearing it again the latch that was written before.
Outcome reverse_reads_lines(PortBackend& port) {
  port.write(Reg::control, kIdle);
  port.write(Reg::data, 0x5A);
  port.write(Reg::control, kIdle | kReverse);
  const uint8_t got = port.read(Reg::data);
  port.write(Reg::control, kIdle);
  return {got, 0xFF};
}

Outcome reverse_then_latch(PortBackend& port) {
  port.write(Reg::control, kIdle);
  port.write(Reg::data, 0x5A);
  port.write(Reg::control, kIdle | kReverse);
  port.write(Reg::control, kIdle);
  return {port.read(Reg::data), 0x5A};
}

// base+3..7 on the bus: reads 0, and a write there changes none of the three registers.
Outcome idle_block(PortBackend& port, uint16_t address, int which) {
  const platform::BiosMemory bios;
  platform::PortBus bus(port, kBase, bios);
  port.write(Reg::control, kIdle);
  port.write(Reg::data, 0x43);
  const uint8_t before[3] = {port.read(Reg::data), port.read(Reg::status), port.read(Reg::control)};
  if (which < 0) return {bus.inportb(address), 0};
  bus.outportb(address, 0xA5);
  return {port.read(static_cast<Reg>(which)), before[which]};
}

std::vector<Row> rows() {
  std::vector<Row> table;
  for (Backend b : {Backend::raw, Backend::ppdev}) {
    const std::string tag = b == Backend::raw ? "raw" : "ppdev";
    for (uint8_t v : {0x00, 0x55, 0xAA, 0xFF, 0x43})
      table.push_back({b, tag + " data round trip " + std::to_string(v),
                       [v](PortBackend& p) { return data_round_trip(p, v); }});
    for (uint8_t v : {0x00, 0x05, 0x0A, 0x0F, 0x0C}) {
      // /dev/port reads the register itself, whose two top bits read 1; ppdev returns its
      // copy of the four bits that drive pins 1, 14, 16 and 17.
      const uint8_t expected = b == Backend::raw ? (v | 0xC0) : (v & 0x0F);
      table.push_back(
          {b, tag + " control read-back " + std::to_string(v),
           [v, expected](PortBackend& p) { return control_read_back(p, v, expected); }});
    }
    table.push_back({b, tag + " status through a strobe handshake", strobe_handshake});
    for (uint16_t address = kBase + 3; address < kBase + 8; ++address) {
      const std::string at = std::to_string(address - kBase);
      table.push_back({b, tag + " bus base+" + at + " reads 0",
                       [address](PortBackend& p) { return idle_block(p, address, -1); }});
      for (int reg = 0; reg < 3; ++reg)
        table.push_back(
            {b, tag + " bus write to base+" + at + " keeps register " + std::to_string(reg),
             [address, reg](PortBackend& p) { return idle_block(p, address, reg); }});
    }
    table.push_back({b, tag + " reverse: data reads the lines", reverse_reads_lines});
    table.push_back({b, tag + " reverse cleared: data reads the latch", reverse_then_latch});
  }
  return table;
}

}  // namespace

int main() {
  const std::vector<Row> table = rows();
  std::printf("1..%zu\n", table.size());
  int failed = 0;
  int number = 0;
  for (Backend b : {Backend::raw, Backend::ppdev}) {
    std::string error;
    std::unique_ptr<PortBackend> port;
    if (b == Backend::raw)
      port = platform::RawPort::open(kBase, "/dev/port", {}, error);
    else
      port = platform::PpdevPort::open("/dev/parport0", error);
    for (const Row& row : table) {
      if (row.backend != b) continue;
      ++number;
      if (!port) {
        std::printf("not ok %d - %s # cannot open: %s\n", number, row.name.c_str(), error.c_str());
        ++failed;
        continue;
      }
      const Outcome o = row.run(*port);
      if (o.got == o.expected) {
        std::printf("ok %d - %s\n", number, row.name.c_str());
      } else {
        std::printf("not ok %d - %s # got 0x%02X, expected 0x%02X\n", number, row.name.c_str(),
                    o.got, o.expected);
        ++failed;
      }
    }
  }
  std::fflush(stdout);
  return failed == 0 ? 0 : 1;
}
