#include "platform/backends/firmata/firmata_board.hpp"

#include <utility>

#include "platform/os/clock.hpp"
#include "platform/os/os_error.hpp"
#include "platform/port/port_backend.hpp"

namespace platform::firmata {

namespace {

// How often the firmware is asked for its name while none came: a board that was not reset
// on opening sent its start-up messages long ago. Asking while the bootloader still waits does
// no harm: it takes the bytes for no command of its own and starts the firmware.
constexpr int kAskEveryMs = 250;

constexpr const char* kCheckCable = " – USB-Kabel prüfen (--ports zeigt die seriellen Geräte)";

int port_of(int pin) {
  return pin / kPortPins;
}

uint8_t port_bit(int pin) {
  return static_cast<uint8_t>(1 << (pin % kPortPins));
}

}  // namespace

FirmataBoard::FirmataBoard(std::unique_ptr<SerialLine> line, std::string device, BoardLimits limits)
    : line_(std::move(line)), device_(std::move(device)), limits_(limits) {}

void FirmataBoard::fail(const std::string& what) const {
  throw PortFailure(device_ + ": das Board antwortet nicht mehr (" + what + ")" + kCheckCable);
}

void FirmataBoard::send(const Bytes& bytes) {
  if (bytes.empty()) return;
  if (const int err = line_->write_all(bytes, limits_.read_ms); err != 0)
    fail("Schreiben: " + os_error_text(err));
}

template <typename Take>
bool FirmataBoard::receive_until(int limit_ms, Take take) {
  const uint64_t deadline = monotonic_ms() + static_cast<uint64_t>(limit_ms);
  for (;;) {
    std::size_t taken = 0;
    bool done = false;
    while (!done && taken < inbox_.size())
      done = take(inbox_[taken++]);
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(taken));
    if (done) return true;
    const uint64_t now = monotonic_ms();
    if (now >= deadline) return false;
    std::vector<uint8_t> bytes;
    if (const int err = line_->read_some(static_cast<int>(deadline - now), bytes); err != 0)
      fail("Lesen: " + os_error_text(err));
    parser_.feed(bytes, inbox_);
  }
}

std::optional<Firmware> FirmataBoard::await_firmware() {
  std::optional<Firmware> firmware;
  const uint64_t deadline = monotonic_ms() + static_cast<uint64_t>(limits_.answer_ms);
  for (uint64_t now = monotonic_ms(); !firmware && now < deadline; now = monotonic_ms()) {
    Bytes ask;
    append_firmware_query(ask);
    send(ask);
    const int wait = static_cast<int>(std::min<uint64_t>(kAskEveryMs, deadline - now));
    receive_until(wait, [&](const Message& m) {
      if (const auto* f = std::get_if<Firmware>(&m)) firmware = *f;
      return firmware.has_value();
    });
  }
  return firmware;
}

std::optional<Capabilities> FirmataBoard::query_capabilities() {
  Bytes ask;
  append_capability_query(ask);
  send(ask);
  std::optional<Capabilities> capabilities;
  receive_until(limits_.answer_ms, [&](const Message& m) {
    if (const auto* c = std::get_if<Capabilities>(&m)) capabilities = *c;
    return capabilities.has_value();
  });
  if (capabilities) {
    for (std::size_t pin = 0; pin < capabilities->pins.size() && pin < kMaxPins; ++pin)
      pullup_[pin] = capabilities->pins[pin].offers(PinMode::pullup);
  }
  return capabilities;
}

// An output drives its level; an input has the pull-up on, which Firmata 2.4 takes from a 1
// written to it (2.5 leaves a PULLUP pin alone whatever is written); pins of no use here stay
// low.
uint8_t FirmataBoard::port_value(int port) const {
  uint8_t value = 0;
  for (int pin = port * kPortPins; pin < (port + 1) * kPortPins; ++pin) {
    const bool one = mode_[pin] == Mode::output ? high_[pin] : mode_[pin] == Mode::input;
    if (one) value |= port_bit(pin);
  }
  return value;
}

void FirmataBoard::append_ports(Bytes& out, const std::array<bool, kMaxPorts>& touched) {
  for (int port = 0; port < kMaxPorts; ++port) {
    if (!touched[port]) continue;
    const uint8_t value = port_value(port);
    if (latch_[port] == value) continue;
    append_digital_port(out, port, value);
    latch_[port] = value;
  }
}

// A pin that turns from a pull-up input to an output low goes through INPUT, which clears
// its latch bit: OUTPUT straight from PULLUP would drive it high (Firmata 2.5 keeps the latch)
// until the port message came. One to drive high goes straight to OUTPUT; Firmata 2.4 then
// drives it low until the port message, which is why its latch counts as unknown.
void FirmataBoard::drive(const BoardPins& pins, const BoardPins& high) {
  Bytes out;
  std::array<bool, kMaxPorts> touched{};
  for (int pin = 0; pin < kMaxPins; ++pin) {
    if (!pins[pin]) continue;
    const int port = port_of(pin);
    touched[port] = true;
    high_[pin] = high[pin];
    if (mode_[pin] == Mode::output) continue;
    if (!high[pin]) {
      append_pin_mode(out, pin, PinMode::input);
      if (latch_[port]) latch_[port] = static_cast<uint8_t>(*latch_[port] & ~port_bit(pin));
    } else {
      latch_[port].reset();
    }
    append_pin_mode(out, pin, PinMode::output);
    mode_[pin] = Mode::output;
  }
  append_ports(out, touched);
  send(out);
}

void FirmataBoard::release(const BoardPins& pins) {
  Bytes out;
  std::array<bool, kMaxPorts> touched{};
  for (int pin = 0; pin < kMaxPins; ++pin) {
    if (!pins[pin]) continue;
    const int port = port_of(pin);
    touched[port] = true;
    if (mode_[pin] == Mode::input) continue;
    // The pull-up as a parallel port's inputs have one: a line nothing drives reads high.
    if (pullup_[pin]) {
      append_pin_mode(out, pin, PinMode::pullup);
      if (latch_[port]) latch_[port] = static_cast<uint8_t>(*latch_[port] | port_bit(pin));
    } else {
      // INPUT clears the latch bit; the port message then writes the 1 that turns the
      // pull-up on.
      append_pin_mode(out, pin, PinMode::input);
      if (latch_[port]) latch_[port] = static_cast<uint8_t>(*latch_[port] & ~port_bit(pin));
    }
    mode_[pin] = Mode::input;
  }
  append_ports(out, touched);
  send(out);
}

// Reporting is switched on for the request and off again after the barrier, so that a
// circuit that moves by itself does not fill the line with reports between reads; what it
// reported after the barrier is read, and passed over, by the next read.
BoardPins FirmataBoard::levels(const BoardPins& pins) {
  std::array<bool, kMaxPorts> asked{};
  for (int pin = 0; pin < kMaxPins; ++pin)
    if (pins[pin]) asked[port_of(pin)] = true;
  Bytes request;
  for (int port = 0; port < kMaxPorts; ++port)
    if (asked[port]) append_report_digital(request, port, true);
  append_version_query(request);
  for (int port = 0; port < kMaxPorts; ++port)
    if (asked[port]) append_report_digital(request, port, false);
  send(request);
  std::array<std::optional<uint8_t>, kMaxPorts> reported{};
  const bool answered = receive_until(limits_.read_ms, [&](const Message& m) {
    if (const auto* port = std::get_if<DigitalPort>(&m)) reported[port->port] = port->bits;
    return std::holds_alternative<Version>(m);
  });
  if (!answered) fail("keine Antwort in " + std::to_string(limits_.read_ms) + " ms");
  BoardPins high;
  for (int port = 0; port < kMaxPorts; ++port) {
    if (!asked[port]) continue;
    if (!reported[port]) {
      throw PortFailure(device_ + ": die Firmware meldet Port " + std::to_string(port) +
                        " nicht auf Anfrage – StandardFirmata aufspielen: Arduino-IDE, Datei > "
                        "Beispiele > Firmata > StandardFirmata");
    }
    for (int bit = 0; bit < kPortPins; ++bit)
      high[port * kPortPins + bit] = ((*reported[port] >> bit) & 1) != 0;
  }
  return high & pins;
}

}  // namespace platform::firmata
