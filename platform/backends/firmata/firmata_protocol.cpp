/*
 * Encodes Firmata requests into a byte buffer and decodes the board's byte stream into messages.
 * Bytes above 0x7F are commands and the rest are data, so 8-bit values travel split over two
 * bytes. The parser keeps its state between calls to feed, so a message may arrive in pieces;
 * finished messages are appended to the caller's vector.
 */
#include "platform/backends/firmata/firmata_protocol.hpp"

#include <algorithm>

namespace platform::firmata {

namespace {

constexpr uint8_t k7Bits = 0x7F;

// The data bytes that follow a command the parser reads; 0 for one it passes over (its data
// bytes are then dropped one by one).
int data_length(uint8_t command) {
  // Digital and analog commands carry a port or channel in the low nibble, so it is masked off
  // here; the version command is compared whole.
  switch (command & 0xF0) {
    case kDigitalMessage:
    case kAnalogMessage:
      return 2;
    default:
      break;
  }
  return command == kReportVersion ? 2 : 0;
}

Firmware firmware_of(std::span<const uint8_t> data) {
  Firmware firmware;
  if (data.size() < 2) return firmware;
  firmware.major = data[0];
  firmware.minor = data[1];
  // Each character comes as its low 7 bits, then the high bit: 0x41, 0x00 gives 'A'. An odd byte
  // at the end is dropped.
  for (std::size_t i = 2; i + 1 < data.size(); i += 2)
    firmware.name += static_cast<char>(data[i] | (data[i + 1] << 7));
  return firmware;
}

// Mode and resolution pairs, each pin's ended by kPinEnd; a pair cut off is dropped.
Capabilities capabilities_of(std::span<const uint8_t> data) {
  Capabilities capabilities;
  PinCapability pin;
  // The bytes 0, 1, 1, 1, kPinEnd give one pin with modes 0 and 1. A pin with no modes still takes
  // its place, since the index is the pin number; one without its kPinEnd is not added.
  for (std::size_t i = 0; i < data.size();) {
    if (data[i] == kPinEnd) {
      capabilities.pins.push_back(std::move(pin));
      pin = {};
      ++i;
    } else if (i + 1 < data.size() && data[i + 1] != kPinEnd) {
      pin.modes.emplace_back(data[i], data[i + 1]);
      i += 2;
    } else {
      ++i;
    }
  }
  return capabilities;
}

}  // namespace

void append_digital_port(Bytes& out, int port, uint8_t bits) {
  out.push_back(static_cast<uint8_t>(kDigitalMessage | (port & 0x0F)));
  // Bits 0 to 6 go first, then bit 7 alone: 0xA5 is sent as 0x25, 0x01.
  out.push_back(static_cast<uint8_t>(bits & k7Bits));
  out.push_back(static_cast<uint8_t>(bits >> 7));
}

void append_pin_mode(Bytes& out, int pin, PinMode mode) {
  out.push_back(kSetPinMode);
  out.push_back(static_cast<uint8_t>(pin & k7Bits));
  out.push_back(static_cast<uint8_t>(mode));
}

void append_report_digital(Bytes& out, int port, bool on) {
  out.push_back(static_cast<uint8_t>(kReportDigital | (port & 0x0F)));
  out.push_back(on ? 1 : 0);
}

void append_version_query(Bytes& out) {
  // The query is the bare command; the board's answer is the same command followed by two data
  // bytes.
  out.push_back(kReportVersion);
}

void append_firmware_query(Bytes& out) {
  out.insert(out.end(), {kStartSysex, kReportFirmware, kEndSysex});
}

void append_capability_query(Bytes& out) {
  out.insert(out.end(), {kStartSysex, kCapabilityQuery, kEndSysex});
}

bool PinCapability::offers(PinMode mode) const {
  return std::any_of(modes.begin(), modes.end(),
                     [mode](const auto& m) { return m.first == static_cast<uint8_t>(mode); });
}

void Parser::start(uint8_t command) {
  command_ = 0;
  in_sysex_ = false;
  if (command == kStartSysex) {
    in_sysex_ = true;
    overflow_ = false;
    sysex_.clear();
    return;
  }
  command_ = command;
  needed_ = data_length(command);
  count_ = 0;
}

void Parser::end_sysex(std::vector<Message>& out) {
  in_sysex_ = false;
  // The first byte tells which sysex it is. One that outgrew kMaxSysex is dropped whole, as a
  // shortened pin list would look like a smaller board.
  if (overflow_ || sysex_.empty()) return;
  const std::span<const uint8_t> data = std::span(sysex_).subspan(1);
  if (sysex_[0] == kReportFirmware) out.emplace_back(firmware_of(data));
  if (sysex_[0] == kCapabilityResponse) out.emplace_back(capabilities_of(data));
}

void Parser::feed(std::span<const uint8_t> bytes, std::vector<Message>& out) {
  for (const uint8_t byte : bytes) {
    if (byte > k7Bits) {
      // A command byte ends whatever was under way: a sysex at its end byte, anything else
      // cut off.
      if (in_sysex_ && byte == kEndSysex) {
        end_sysex(out);
      } else {
        start(byte);
      }
      continue;
    }
    if (in_sysex_) {
      if (sysex_.size() < kMaxSysex) {
        sysex_.push_back(byte);
      } else {
        overflow_ = true;
      }
      continue;
    }
    // Skips data with no command before it and the data of commands whose length is 0.
    if (command_ == 0 || count_ >= needed_) continue;
    data_[count_++] = byte;
    if (count_ < needed_) continue;
    if ((command_ & 0xF0) == kDigitalMessage) {
      // Joins the two halves again: 0x25, 0x01 becomes 0xA5. An analog message reaches this point
      // too, but matches neither branch and yields nothing.
      out.emplace_back(
          DigitalPort{command_ & 0x0F, static_cast<uint8_t>(data_[0] | ((data_[1] & 1) << 7))});
    } else if (command_ == kReportVersion) {
      out.emplace_back(Version{data_[0], data_[1]});
    }
    // Closes the message, so further data bytes are ignored until the next command byte.
    command_ = 0;
  }
}

}  // namespace platform::firmata
