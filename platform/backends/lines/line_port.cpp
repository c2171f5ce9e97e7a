#include "platform/backends/lines/line_port.hpp"

#include <utility>

#include "platform/port/connector.hpp"

namespace platform {

namespace {

using connector::bit;
using connector::kControlInverted;
using connector::kControlPins;
using connector::kFirstDataPin;
using connector::kFirstStatusBit;
using connector::kStatusInverted;
using connector::kStatusPins;
constexpr uint8_t kStatusUnused = 0x07;  // bits 0..2 have no pin and read high

constexpr PinSet kDataPins = 0xFF << kFirstDataPin;

// The data pins a data byte drives high.
PinSet data_high(uint8_t value) {
  return PinSet{value} << kFirstDataPin;
}

}  // namespace

LinePort::LinePort(std::unique_ptr<PortLines> lines) : lines_(std::move(lines)) {}

PinSet LinePort::asked(Reg reg) const {
  PinSet pins = 0;
  switch (reg) {
    case Reg::data:
      // Driven lines read their latch, as on the port; read lines their levels.
      return bit(control_latch_, 5) ? kDataPins : 0;
    case Reg::status:
      for (int pin : kStatusPins)
        pins |= pin_bit(pin);
      return pins;
    case Reg::control:
      // A line this port sinks is low; only the released ones are asked.
      for (int pin : kControlPins)
        pins |= pin_bit(pin);
      return pins & ~sunk_;
  }
  return 0;
}

uint8_t LinePort::value(Reg reg, PinSet high) const {
  uint8_t value = 0;
  switch (reg) {
    case Reg::data:
      if (!bit(control_latch_, 5)) return data_latch_;
      return static_cast<uint8_t>(high >> kFirstDataPin);
    case Reg::status:
      for (std::size_t i = 0; i < kStatusPins.size(); ++i)
        if ((high & pin_bit(kStatusPins[i])) != 0)
          value |= static_cast<uint8_t>(1 << (kFirstStatusBit + i));
      return static_cast<uint8_t>((value | kStatusUnused) ^ kStatusInverted);
    case Reg::control:
      for (std::size_t i = 0; i < kControlPins.size(); ++i)
        if ((high & asked(Reg::control) & pin_bit(kControlPins[i])) != 0)
          value |= static_cast<uint8_t>(1 << i);
      return static_cast<uint8_t>(value ^ kControlInverted);
  }
  return kFloatingBus;
}

uint8_t LinePort::read(Reg reg) {
  const PinSet pins = asked(reg);
  return value(reg, pins != 0 ? lines_->levels(pins) : 0);
}

uint16_t LinePort::read_word(Reg low) {
  const auto next = static_cast<Reg>(static_cast<uint8_t>(low) + 1);
  const PinSet pins = asked(low) | asked(next);
  const PinSet high = pins != 0 ? lines_->levels(pins) : 0;
  return static_cast<uint16_t>(value(low, high) | value(next, high) << 8);
}

void LinePort::write(Reg reg, uint8_t value) {
  switch (reg) {
    case Reg::data:
      data_latch_ = value;
      if (!bit(control_latch_, 5)) lines_->drive(kDataPins, data_high(value));
      break;
    case Reg::control:
      if (bit(value, 5) != bit(control_latch_, 5)) {
        if (bit(value, 5)) {
          lines_->release(kDataPins);
        } else {
          lines_->drive(kDataPins, data_high(data_latch_));
        }
      }
      set_control_lines(value);
      control_latch_ = value;
      break;
    case Reg::status:
      break;  // input lines: nothing to latch
  }
}

// Open collector on lines of their own: a line whose latch says low becomes an output driving
// low, one whose latch says high an input, which the circuit or the pull-up then sets.
void LinePort::set_control_lines(uint8_t value) {
  PinSet sink = 0;
  for (std::size_t i = 0; i < kControlPins.size(); ++i)
    if (!bit(value ^ kControlInverted, static_cast<int>(i))) sink |= pin_bit(kControlPins[i]);
  const PinSet newly_sunk = sink & ~sunk_;
  const PinSet newly_released = sunk_ & ~sink;
  if (newly_sunk != 0) lines_->drive(newly_sunk, 0);
  if (newly_released != 0) lines_->release(newly_released);
  sunk_ = sink;
}

}  // namespace platform
