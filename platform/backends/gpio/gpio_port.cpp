#include "platform/backends/gpio/gpio_port.hpp"

#include <cerrno>
#include <span>
#include <utility>

#include "platform/backends/gpio/gpio_access_fix.hpp"
#include "platform/backends/gpio/gpio_map.hpp"
#include "platform/host/gpio_chip_nodes.hpp"
#include "platform/host/host_files.hpp"
#include "platform/host/user_identity.hpp"
#include "platform/os/os_error.hpp"
#include "platform/os/quoted.hpp"
#include "platform/os/read_file.hpp"
#include "platform/port/connector.hpp"

namespace platform {

namespace {

using connector::kControlInverted;
using connector::kControlPins;
using connector::kStatusInverted;
using connector::kStatusPins;
constexpr uint8_t kStatusUnused = 0x07;  // bits 0..2 have no pin and read high

using connector::bit;

std::array<bool, 8> data_levels(uint8_t latch) {
  std::array<bool, 8> levels{};
  for (int i = 0; i < 8; ++i)
    levels[i] = bit(latch, i);
  return levels;
}

}  // namespace

GpioPort::GpioPort(std::string chip, Lines lines)
    : chip_(std::move(chip)), lines_(std::move(lines)) {}

void GpioPort::check(int err, const char* operation) const {
  if (err == 0) return;
  std::string line = chip_;
  line.append(": die GPIO-Leitungen antworten nicht mehr (")
      .append(operation)
      .append(": ")
      .append(os_error_text(err))
      .append(") – Chip und Kabel prüfen (--ports zeigt die Chips)");
  throw PortFailure(line);
}

uint8_t GpioPort::read(Reg reg) {
  uint8_t value = 0;
  switch (reg) {
    case Reg::data: {
      // Driven lines read their latch, as on the port; read lines their levels.
      if (!bit(control_latch_, 5)) return data_latch_;
      std::array<bool, 8> levels{};
      check(lines_.data->get_levels(levels), "Lesen");
      for (int i = 0; i < 8; ++i)
        value |= static_cast<uint8_t>(levels[i] << i);
      return value;
    }
    case Reg::status: {
      std::array<bool, kStatusPins.size()> levels{};
      check(lines_.status->get_levels(levels), "Lesen");
      for (std::size_t i = 0; i < levels.size(); ++i)
        value |= static_cast<uint8_t>(levels[i] << (connector::kFirstStatusBit + i));
      return static_cast<uint8_t>((value | kStatusUnused) ^ kStatusInverted);
    }
    case Reg::control:
      // A line this port sinks is low; only the released ones are asked.
      for (std::size_t i = 0; i < kControlPins.size(); ++i) {
        std::array<bool, 1> level{false};
        if (!sunk_[i]) check(lines_.control[i]->get_levels(level), "Lesen");
        value |= static_cast<uint8_t>(level[0] << i);
      }
      return static_cast<uint8_t>(value ^ kControlInverted);
  }
  return kFloatingBus;
}

void GpioPort::write(Reg reg, uint8_t value) {
  switch (reg) {
    case Reg::data:
      data_latch_ = value;
      if (!bit(control_latch_, 5)) check(lines_.data->set_levels(data_levels(value)), "Schreiben");
      break;
    case Reg::control:
      if (bit(value, 5) != bit(control_latch_, 5)) set_data_direction(bit(value, 5));
      set_control_lines(value);
      control_latch_ = value;
      break;
    case Reg::status:
      break;  // input lines: nothing to latch
  }
}

void GpioPort::set_data_direction(bool input) {
  const char* operation = "Umschalten der Datenrichtung";
  if (input) {
    check(lines_.data->set_input(), operation);
  } else {
    check(lines_.data->set_output(data_levels(data_latch_)), operation);
  }
}

// Open collector in user space: a line whose latch says low becomes an output driving low,
// one whose latch says high an input, which the circuit or the pull-up then sets.
void GpioPort::set_control_lines(uint8_t value) {
  for (std::size_t i = 0; i < kControlPins.size(); ++i) {
    const bool sink = !bit(value ^ kControlInverted, static_cast<int>(i));
    if (sink == sunk_[i]) continue;
    const std::array<bool, 1> low{false};
    check(sink ? lines_.control[i]->set_output(low) : lines_.control[i]->set_input(),
          "Schalten einer Steuerleitung");
    sunk_[i] = sink;
  }
}

namespace {

constexpr const char* kChipsHint = "--ports zeigt die Chips";

bool load_map(const std::string& name, gpio::PinMap& map, std::string& error) {
  if (name.empty()) {
    map = gpio::default_map();
    return true;
  }
  if (name == "pi") {
    map = gpio::pi_map();
    return true;
  }
  std::string text;
  std::string problem;
  if (const int err = read_file(name, text, host::kMaxSmallFile); err != 0) {
    problem = (err == EFBIG ? std::string("größer als 1 MiB") : input_file_problem(err)) +
              " – eine Datei mit einer Zeile PIN LEITUNG je Pin 1..17 "
              "angeben, oder pi für die Leiste eines Raspberry Pi";
  } else if (gpio::parse_map(text, map, problem)) {
    return true;
  }
  error = "gpio-Belegung ";
  error.append(name).append(": ").append(problem);
  return false;
}

std::string chip_refusal(const std::string& path, int err) {
  std::string line = path + ": ";
  switch (err) {
    case ENOENT:
    case ENXIO:
      return line + os_error_text(err) + " – kein solcher GPIO-Chip; " + kChipsHint;
    case EACCES:
    case EPERM:
      return line + os_error_text(err) + " – " + gpio_access_fix("", path, host::current_user());
    case ENOTTY:
    case ENODEV:
      return line + "kein GPIO-Chip – ein Gerät /dev/gpiochipN, den Namen oder die Bezeichnung " +
             "eines Chips angeben; " + kChipsHint;
    default:
      return line + "lässt sich nicht öffnen (" + os_error_text(err) + "); " + kChipsHint;
  }
}

std::unique_ptr<gpio::Chip> open_node(const std::string& path, std::string& error) {
  int err = 0;
  auto chip = gpio::Chip::open(path, err);
  if (!chip) error = chip_refusal(path, err);
  return chip;
}

// CHIP as a label: the chips are opened one by one and asked for theirs.
std::unique_ptr<gpio::Chip> open_by_label(const std::string& label, std::string& path,
                                          std::string& error) {
  std::string denied;
  std::string known;
  for (const std::string& node : host::gpio_chip_nodes("")) {
    int err = 0;
    auto chip = gpio::Chip::open(node, err);
    if (!chip) {
      if ((err == EACCES || err == EPERM) && denied.empty()) denied = node;
      continue;
    }
    const gpio::ChipInfo info = chip->info(gpio::LineDetail::count);
    if (info.label == label) {
      path = node;
      return chip;
    }
    known.append(known.empty() ? "" : ", ").append(info.name + " (" + info.label + ")");
  }
  error = "kein GPIO-Chip " + in_quotes(label) + " (Gerät, Name oder Bezeichnung)";
  if (!denied.empty()) {
    error += " unter den lesbaren; " + chip_refusal(denied, EACCES);
  } else if (known.empty()) {
    error += ": das System hat keinen – ohne Hardware: --port sim";
  } else {
    error += " – vorhanden: " + known + "; " + kChipsHint;
  }
  return nullptr;
}

std::unique_ptr<gpio::Chip> open_chip(const std::string& text, std::string& path,
                                      std::string& error) {
  if (text.starts_with('/')) {
    path = text;
    return open_node(path, error);
  }
  if (text.starts_with("gpiochip") && host::node("/dev/" + text).exists) {
    path = "/dev/" + text;
    return open_node(path, error);
  }
  return open_by_label(text, path, error);
}

constexpr std::array<int, 8> kDataPins = {2, 3, 4, 5, 6, 7, 8, 9};

// What the lines are requested with: the chip, the map resolved to offsets, the holder's name.
struct Request {
  gpio::Chip& chip;
  const std::string& path;
  const std::array<unsigned, gpio::kMapPins>& offsets;
  const std::string& consumer;
};

std::string request_refusal(const Request& r, std::span<const int> pins, int err) {
  std::string line = r.path + ": ";
  if (err == EBUSY) {
    const gpio::ChipInfo info = r.chip.info(gpio::LineDetail::names_and_holders);
    for (int pin : pins) {
      const unsigned offset = r.offsets[pin - 1];
      const gpio::LineInfo& held = info.lines[offset];
      if (!held.used) continue;
      line += "Leitung " + std::to_string(offset);
      if (!held.name.empty()) line += " (" + held.name + ")";
      line += " für Pin " + std::to_string(pin) + " ist belegt, sie hält ";
      line += held.consumer.empty() ? "ein Treiber ohne Namen" : in_quotes(held.consumer);
      return line + " – dieses Programm beenden oder eine Belegung mit freien Leitungen angeben";
    }
  }
  return line + "die Leitungen für Pin " + std::to_string(pins.front()) +
         " sind nicht zu bekommen (" + os_error_text(err) + "); " + kChipsHint;
}

std::unique_ptr<gpio::LineGroup> request_pins(const Request& r, std::span<const int> pins,
                                              gpio::Direction direction, std::string& error) {
  std::vector<unsigned> offsets;
  for (int pin : pins)
    offsets.push_back(r.offsets[pin - 1]);
  const std::array<bool, gpio::kMapPins> low{};  // the power-on latches drive the data low
  int err = 0;
  auto group =
      r.chip.request(offsets, direction, std::span(low.data(), pins.size()), r.consumer, err);
  if (!group) error = request_refusal(r, pins, err);
  return group;
}

bool request_lines(const Request& r, GpioPort::Lines& lines, std::string& error) {
  lines.data = request_pins(r, kDataPins, gpio::Direction::output, error);
  if (!lines.data) return false;
  lines.status = request_pins(r, kStatusPins, gpio::Direction::input, error);
  if (!lines.status) return false;
  // One request each: a request's lines share one direction, and each control line
  // switches its own.
  for (std::size_t i = 0; i < kControlPins.size(); ++i) {
    lines.control[i] =
        request_pins(r, std::span(&kControlPins[i], 1), gpio::Direction::input, error);
    if (!lines.control[i]) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<GpioPort> GpioPort::open(const std::string& chip_text, const std::string& map_name,
                                         const std::string& consumer, std::string& error) {
  gpio::PinMap map;
  if (!load_map(map_name, map, error)) return nullptr;
  std::string path;
  auto chip = open_chip(chip_text, path, error);
  if (!chip) return nullptr;
  const gpio::ChipInfo info = chip->info(gpio::LineDetail::names_and_holders);
  std::vector<std::string> names;
  for (const gpio::LineInfo& line : info.lines)
    names.push_back(line.name);
  std::array<unsigned, gpio::kMapPins> offsets{};
  const std::string chip_name = path + " (" + info.label + ")";
  if (!gpio::resolve_map(map, names, chip_name,
                         map_name.empty() ? gpio::MapChoice::default_map : gpio::MapChoice::named,
                         offsets, error)) {
    if (!map_name.empty()) error = "gpio-Belegung " + map_name + ": " + error;
    return nullptr;
  }
  Lines lines;
  if (!request_lines(Request{*chip, path, offsets, consumer}, lines, error)) return nullptr;
  return std::make_unique<GpioPort>(path, std::move(lines));
}

}  // namespace platform
