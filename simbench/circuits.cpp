/*
 * Computes what each built-in circuit answers to its inputs, and finds circuits by value or name.
 * An evaluate function starts from outputs at rest, all levels high and nothing pulled, and
 * changes just the pins it drives; it keeps no state, so equal inputs give equal outputs. One
 * table ties value, name, help line and function together and serves the lookups.
 */
#include "simbench/circuits.hpp"

#include <cstdlib>

#include "platform/port/connector.hpp"

namespace platform {

namespace {

constexpr uint64_t kSpeedStepMs = 200;  // slow enough to read the digits change by eye
constexpr std::array<int, 4> kDigitPins = {15, 13, 12, 10};

using connector::kControlPins;
using connector::kStatusPins;

using connector::bit;

// A nibble on four status pins, weight 1 on the first.
void put_digit(CircuitOutputs& out, const std::array<int, 4>& pins, unsigned digit) {
  // With kDigitPins, 6 (binary 0110) sets 13 and 12 high, 15 and 10 low.
  for (int i = 0; i < 4; ++i)
    out.level[pins[i]] = bit(digit, i);
}

struct Sum {
  int value;
  unsigned magnitude;
};

// The adders add while pin 1 (Strobe) is low, and subtract while it is high.
Sum add_or_subtract(unsigned a, unsigned b, bool pin1) {
  // Operands are at most 15, so results run from -15 to 30; casting before subtracting avoids
  // unsigned wrap-around.
  int r = !pin1 ? static_cast<int>(a + b) : static_cast<int>(a) - static_cast<int>(b);
  return {r, static_cast<unsigned>(std::abs(r))};
}

CircuitOutputs adder(const CircuitInputs& in) {
  CircuitOutputs out;
  Sum r = add_or_subtract(in.data & 0x0F, in.data >> 4, in.pin1);
  for (int i = 0; i < std::ssize(kStatusPins); ++i)
    out.level[kStatusPins[i]] = bit(r.magnitude, i);
  // 3 - 5 shows magnitude 2 and leaves pin 14 unpulled for the minus.
  out.pulled[14] = r.value >= 0;
  return out;
}

CircuitOutputs adder_bcd(const CircuitInputs& in) {
  CircuitOutputs out;
  Sum r = add_or_subtract(in.data & 0x0F, in.data >> 4, in.pin1);
  put_digit(out, kDigitPins, r.magnitude % 10);
  out.level[11] = false;
  // Opposite to adder, the minus pulls 14. A sum of 17 pulls neither pin, 7 pulls 17.
  if (r.value < 0) {
    out.pulled[14] = true;
  } else if (r.value < 10) {
    out.pulled[17] = true;
  }
  return out;
}

CircuitOutputs workbench(const CircuitInputs& in) {
  CircuitOutputs out;
  // The high nibble comes first here. 0x95 with pin 1 low gives 14: pins 11 and 13 high, 10, 12
  // and 15 low, 14 pulled.
  Sum r = add_or_subtract(in.data >> 4, in.data & 0x0F, in.pin1);
  unsigned units = r.magnitude % 10;
  unsigned tens = r.magnitude / 10;
  out.level[10] = r.value < 0;
  out.level[11] = !bit(units, 0);
  out.level[12] = bit(units, 1);
  out.level[13] = bit(units, 2);
  out.pulled[14] = !bit(units, 3);
  out.level[15] = tens == 0;
  return out;
}

CircuitOutputs speed(const CircuitInputs& in) {
  CircuitOutputs out;
  // 2400 ms reads 12; the count restarts every 20 seconds.
  auto reading = static_cast<unsigned>((in.now_ms / kSpeedStepMs) % 100);
  put_digit(out, kDigitPins, reading % 10);
  // These lines can only be pulled low, so a zero bit pulls.
  for (int i = 0; i < 4; ++i)
    out.pulled[kControlPins[i]] = !bit(reading / 10, i);
  return out;
}

CircuitOutputs nothing(const CircuitInputs&) {
  return {};
}

// `none` must stay last: circuit_entry falls back to the last entry.
constexpr std::array kCircuits{
    CircuitEntry{Circuit::adder, "adder", "4-Bit-Addierer: Betrag binär, Vorzeichen an 14", adder},
    CircuitEntry{Circuit::adder_bcd, "adder-bcd", "BCD-Einer, Pin 11 low, Zehner an 17, Minus 14",
                 adder_bcd},
    CircuitEntry{Circuit::workbench, "workbench", "Addierer mit Einern und Zehner der Werkbank",
                 workbench},
    CircuitEntry{Circuit::speed, "speed", "zwei BCD-Ziffern, die von selbst zählen", speed},
    CircuitEntry{Circuit::none, "none", "keine Schaltung: die Eingänge bleiben offen", nothing},
};

}  // namespace

std::span<const CircuitEntry> circuits() {
  return kCircuits;
}

const CircuitEntry& circuit_entry(Circuit circuit) {
  for (const CircuitEntry& entry : kCircuits)
    if (entry.circuit == circuit) return entry;
  return kCircuits.back();
}

std::optional<Circuit> parse_circuit(std::string_view name) {
  for (const CircuitEntry& entry : kCircuits)
    if (name == entry.name) return entry.circuit;
  return std::nullopt;
}

const char* circuit_name(Circuit circuit) {
  return circuit_entry(circuit).name;
}

std::string circuit_names() {
  std::string text;
  for (std::size_t i = 0; i < kCircuits.size(); ++i) {
    if (i > 0) text += i + 1 == kCircuits.size() ? " oder " : ", ";
    text += kCircuits[i].name;
  }
  return text;
}

}  // namespace platform
