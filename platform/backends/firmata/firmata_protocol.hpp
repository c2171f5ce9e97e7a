// The Firmata protocol as the firmata backend speaks it with StandardFirmata: the messages it
// sends, made as bytes, and a parser that takes the board's bytes as they come, in pieces of
// any size, and gives the whole messages among them. Pure: no device is touched here, so the
// parser can be fed anything (bench/fuzz_firmata.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform::firmata {

inline constexpr uint8_t kDigitalMessage = 0x90;  // | port, bits 0..6, bit 7
inline constexpr uint8_t kAnalogMessage = 0xE0;   // | channel, value in two 7-bit bytes
inline constexpr uint8_t kReportDigital = 0xD0;   // | port, 1 on, 0 off
inline constexpr uint8_t kSetPinMode = 0xF4;      // pin, mode
inline constexpr uint8_t kReportVersion = 0xF9;   // the protocol version: major, minor
inline constexpr uint8_t kStartSysex = 0xF0;
inline constexpr uint8_t kEndSysex = 0xF7;
inline constexpr uint8_t kReportFirmware = 0x79;      // major, minor, the name in 7-bit pairs
inline constexpr uint8_t kCapabilityQuery = 0x6B;     // answered by kCapabilityResponse
inline constexpr uint8_t kCapabilityResponse = 0x6C;  // per pin: mode, resolution ... 0x7F
inline constexpr uint8_t kPinEnd = 0x7F;

inline constexpr int kPortPins = 8;   // a DIGITAL_MESSAGE carries 8 pins
inline constexpr int kMaxPorts = 16;  // the port is the low nibble of the command
inline constexpr int kMaxPins = kMaxPorts * kPortPins;

enum class PinMode : uint8_t { input = 0x00, output = 0x01, pullup = 0x0B };

using Bytes = std::vector<uint8_t>;

// The messages to the board, appended to `out`.
void append_digital_port(Bytes& out, int port, uint8_t bits);
void append_pin_mode(Bytes& out, int pin, PinMode mode);
void append_report_digital(Bytes& out, int port, bool on);
void append_version_query(Bytes& out);
void append_firmware_query(Bytes& out);
void append_capability_query(Bytes& out);

// What the board sends.
struct Version {
  int major = 0;
  int minor = 0;
  bool operator==(const Version&) const = default;
};

struct Firmware {
  int major = 0;
  int minor = 0;
  std::string name;  // the sketch's file name, StandardFirmata.ino
  bool operator==(const Firmware&) const = default;
};

// The modes a pin offers, with their resolutions.
struct PinCapability {
  std::vector<std::pair<uint8_t, uint8_t>> modes;
  bool offers(PinMode mode) const;
  bool operator==(const PinCapability&) const = default;
};

// Index: the Firmata pin number.
struct Capabilities {
  std::vector<PinCapability> pins;
  bool operator==(const Capabilities&) const = default;
};

// The levels of a port's eight pins; StandardFirmata sets only the bits of its input pins.
struct DigitalPort {
  int port = 0;
  uint8_t bits = 0;
  bool operator==(const DigitalPort&) const = default;
};

using Message = std::variant<Version, Firmware, Capabilities, DigitalPort>;

// The board's byte stream into messages. Bytes that make no message the parser knows (an
// analog value, a string, data without a command, a message cut off by the next command) are
// passed over; a sysex longer than kMaxSysex is dropped whole.
class Parser {
 public:
  static constexpr std::size_t kMaxSysex = 4096;

  // The messages that `bytes` complete, appended to `out`; an unfinished one waits for more.
  void feed(std::span<const uint8_t> bytes, std::vector<Message>& out);

 private:
  void start(uint8_t command);
  void end_sysex(std::vector<Message>& out);

  uint8_t command_ = 0;  // the message under way, 0 for none
  int needed_ = 0;       // the data bytes it takes
  int count_ = 0;
  uint8_t data_[2] = {};
  bool in_sysex_ = false;
  bool overflow_ = false;
  Bytes sysex_;
};

}  // namespace platform::firmata
