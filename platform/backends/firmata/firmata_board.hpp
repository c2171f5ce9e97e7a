// A board running StandardFirmata, as a session over its serial line: the start-up handshake
// and capability query, the pins' modes and levels as the backend sets them, and the barrier
// read that gives the pins' levels now. Every failure of the line, and an answer that does not
// come in time, throws PortFailure naming the device.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/firmata/firmata_protocol.hpp"
#include "platform/backends/firmata/serial_line.hpp"

namespace platform::firmata {

// How long the board has to answer at the start: opening the device resets an Uno, whose
// bootloader waits about a second before the firmware starts (StandardFirmata on a simulated
// Uno answered some 1.5 s after it started).
inline constexpr int kAnswerLimitMs = 5000;
// How long a read's barrier may take once the board runs: a few milliseconds on a healthy
// board, so a second means it is gone.
inline constexpr int kReadLimitMs = 1000;

struct BoardLimits {
  int answer_ms = kAnswerLimitMs;
  int read_ms = kReadLimitMs;
};

// Firmata pins 0..127, a bit each.
using BoardPins = std::bitset<kMaxPins>;

class FirmataBoard {
 public:
  // `device` names the board in the line a failure ends the program with.
  FirmataBoard(std::unique_ptr<SerialLine> line, std::string device, BoardLimits limits);

  // The firmware's name and version: from its start-up messages or asked for, again and again
  // until the answer limit; nullopt when none came.
  std::optional<Firmware> await_firmware();
  // What each pin offers; nullopt when no answer came within the answer limit. The pins'
  // modes are taken from it: a pull-up input is PULLUP where a pin offers it, else an INPUT
  // with 1 written to it (Firmata 2.4).
  std::optional<Capabilities> query_capabilities();

  // The pins of `pins` become, or stay, outputs; those in `high` drive high.
  void drive(const BoardPins& pins, const BoardPins& high);
  // The pins of `pins` become inputs with the pull-up on.
  void release(const BoardPins& pins);
  // The levels on `pins` as the board reads them on one barrier: every port of `pins` asked
  // for its report, then the version asked for; the last report of each port before the
  // version's answer is its level now, whatever reports of earlier changes were still on the
  // line.
  BoardPins levels(const BoardPins& pins);

 private:
  enum class Mode : uint8_t { unknown, output, input };

  // What the firmware is taken to hold in a port's latch; nullopt once that is not known.
  using Latch = std::optional<uint8_t>;

  void send(const Bytes& bytes);
  // Reads the board's messages and hands each to `take` until it returns true; false when
  // `limit_ms` passed first.
  template <typename Take>
  bool receive_until(int limit_ms, Take take);
  [[noreturn]] void fail(const std::string& what) const;
  // The port messages for the ports of `touched` whose latch differs from their pins' levels.
  void append_ports(Bytes& out, const std::array<bool, kMaxPorts>& touched);
  uint8_t port_value(int port) const;

  std::unique_ptr<SerialLine> line_;
  std::string device_;
  BoardLimits limits_;
  Parser parser_;
  std::vector<Message> inbox_;  // parsed, not yet taken
  std::array<Mode, kMaxPins> mode_{};
  BoardPins high_;    // the levels the outputs drive
  BoardPins pullup_;  // the pins that offer PULLUP
  std::array<Latch, kMaxPorts> latch_{};
};

}  // namespace platform::firmata
