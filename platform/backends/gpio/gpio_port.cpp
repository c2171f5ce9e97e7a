/*
 * Opens 17 GPIO lines as a parallel port and carries pin sets over to the line requests.
 * GpioPort::open turns the map text into a PinMap, the chip text into an open chip, both together
 * into offsets, and then requests the data, status and control groups in turn. GpioLines owns
 * those groups afterwards and serves the drive, release and levels calls of LinePort. Trouble
 * while opening comes back as a null pointer with one error line, while a line call that fails
 * later throws PortFailure. The directions requested here have to agree with the latches LinePort
 * starts from.
 */
#include "platform/backends/gpio/gpio_port.hpp"

#include <cerrno>
#include <span>
#include <utility>

#include "platform/backends/gpio/gpio_access_fix.hpp"
#include "platform/backends/gpio/gpio_map.hpp"
#include "platform/backends/lines/pin_map_file.hpp"
#include "platform/host/gpio_chip_nodes.hpp"
#include "platform/host/host_files.hpp"
#include "platform/host/user_identity.hpp"
#include "platform/os/os_error.hpp"
#include "platform/os/quoted.hpp"
#include "platform/port/connector.hpp"

namespace platform {

namespace {

using connector::kControlPins;
using connector::kFirstDataPin;
using connector::kStatusPins;

// The requests' lines as PortLines: a request takes its lines' direction and levels in one
// call, so a pin set names whole requests (the data pins, the status pins, a control pin).
class GpioLines : public PortLines {
 public:
  GpioLines(std::string chip, GpioPort::Lines lines)
      : chip_(std::move(chip)), lines_(std::move(lines)) {}

  // The data lines are one request, so a single data pin in `pins` rewrites all eight, and those
  // missing from `high` go low. Callers therefore pass the whole data set. The data byte 0x05, for
  // instance, arrives as `high` 0x14 (pins 2 and 4) and sets levels[0] and levels[2]. Status pins
  // in `pins` are ignored.
  void drive(PinSet pins, PinSet high) override {
    if ((pins & kDataPins) != 0) {
      std::array<bool, 8> levels{};
      for (int i = 0; i < 8; ++i)
        levels[i] = (high & pin_bit(kFirstDataPin + i)) != 0;
      // Lines already driven take their levels; lines read turn to outputs with them.
      if (data_output_) {
        check(lines_.data->set_levels(levels), "Schreiben");
      } else {
        check(lines_.data->set_output(levels), kDirection);
        // Set only once check has returned: a failed switch throws, the flag stays false, and a
        // further drive would try set_output again rather than set_levels.
        data_output_ = true;
      }
    }
    for (std::size_t i = 0; i < kControlPins.size(); ++i) {
      if ((pins & pin_bit(kControlPins[i])) == 0) continue;
      const std::array<bool, 1> level{(high & pin_bit(kControlPins[i])) != 0};
      // No flag is kept for the control lines, so each call requests the output direction along
      // with the level. LinePort passes just the lines whose state changes.
      check(lines_.control[i]->set_output(level), kControlSwitch);
    }
  }

  void release(PinSet pins) override {
    if ((pins & kDataPins) != 0) {
      check(lines_.data->set_input(), kDirection);
      // The next drive of the data pins must go through set_output again, since the lines are now
      // inputs.
      data_output_ = false;
    }
    for (std::size_t i = 0; i < kControlPins.size(); ++i)
      if ((pins & pin_bit(kControlPins[i])) != 0)
        check(lines_.control[i]->set_input(), kControlSwitch);
  }

  // Data and status are fetched as whole groups, so one pin asked brings back the high bits of its
  // entire group. The result can hold bits outside `pins`; LinePort asks for these groups whole
  // and masks the control pins itself.
  PinSet levels(PinSet pins) override {
    PinSet high = 0;
    if ((pins & kDataPins) != 0) {
      std::array<bool, 8> levels{};
      check(lines_.data->get_levels(levels), "Lesen");
      for (int i = 0; i < 8; ++i)
        if (levels[i]) high |= pin_bit(kFirstDataPin + i);
    }
    if ((pins & kStatus) != 0) {
      std::array<bool, kStatusPins.size()> levels{};
      check(lines_.status->get_levels(levels), "Lesen");
      for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i]) high |= pin_bit(kStatusPins[i]);
    }
    for (std::size_t i = 0; i < kControlPins.size(); ++i) {
      if ((pins & pin_bit(kControlPins[i])) == 0) continue;
      std::array<bool, 1> level{false};
      check(lines_.control[i]->get_levels(level), "Lesen");
      if (level[0]) high |= pin_bit(kControlPins[i]);
    }
    return high;
  }

 private:
  // 0xFF shifted by 2 is 0x3FC, the bits of pins 2..9.
  static constexpr PinSet kDataPins = 0xFF << kFirstDataPin;
  static constexpr PinSet kStatus = [] {
    PinSet pins = 0;
    for (int pin : kStatusPins)
      pins |= pin_bit(pin);
    return pins;
  }();
  static constexpr const char* kDirection = "Umschalten der Datenrichtung";
  static constexpr const char* kControlSwitch = "Schalten einer Steuerleitung";

  // `err` is an errno value, 0 meaning success. Throwing ends the calling drive, release or levels
  // at the first failing group, so later groups of the same call are left as they were.
  void check(int err, const char* operation) const {
    if (err == 0) return;
    std::string line = chip_;
    line.append(": die GPIO-Leitungen antworten nicht mehr (")
        .append(operation)
        .append(": ")
        .append(os_error_text(err))
        .append(") – Chip und Kabel prüfen (--ports zeigt die Chips)");
    throw PortFailure(line);
  }

  std::string chip_;
  GpioPort::Lines lines_;
  bool data_output_ = true;  // requested as outputs for the power-on latch
};

}  // namespace

GpioPort::GpioPort(std::string chip, Lines lines)
    : LinePort(std::make_unique<GpioLines>(std::move(chip), std::move(lines))) {}

namespace {

constexpr const char* kChipsHint = "--ports zeigt die Chips";

// The empty name and `pi` are taken before any file is looked for, so a map file called pi has to
// be given with a directory, as in ./pi. A file that cannot be read and one that cannot be parsed
// share the ending below, which puts the map's name in front of the problem.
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
  if (!read_map_file(name, text, problem)) {
    // Only a file that could not be read gets this hint; a parse problem already says what to
    // change.
    problem +=
        " – eine Datei mit einer Zeile PIN LEITUNG je Pin 1..17 "
        "angeben, oder pi für die Leiste eines Raspberry Pi";
  } else if (gpio::parse_map(text, map, problem)) {
    return true;
  }
  error = "gpio-Belegung ";
  error.append(name).append(": ").append(problem);
  return false;
}

// Sorts the errno of a failed open by what the user can do about it: no such node, no permission,
// a device that is no GPIO chip, or anything else with the system's own text.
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
  // `denied` keeps the first node that refused permission, `known` the chips that opened but carry
  // another label. They only shape the error text when no label matches.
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
      // The first match wins when two chips share a label. Chips that do not match are let go at
      // the end of their turn of the loop.
      path = node;
      return chip;
    }
    known.append(known.empty() ? "" : ", ").append(info.name + " (" + info.label + ")");
  }
  error = "kein GPIO-Chip " + in_quotes(label) + " (Gerät, Name oder Bezeichnung)";
  // A node that could not be opened may be the one wanted, so the permission hint comes before the
  // list of known chips.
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
  // The three readings are tried from the most exact to the loosest. `/dev/gpiochip0` is taken as
  // a path, `gpiochip0` becomes that path if the node exists, and everything else, including a
  // gpiochip name without a node, is searched for as a label.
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

// The order counts: element i becomes line i of the data request, which GpioLines treats as data
// bit i.
constexpr std::array<int, 8> kDataPins = {2, 3, 4, 5, 6, 7, 8, 9};

// What the lines are requested with: the chip, the map resolved to offsets, the holder's name.
struct Request {
  // Mostly references to locals of GpioPort::open, so a Request may not outlive that call.
  gpio::Chip& chip;
  const std::string& path;
  const std::array<unsigned, gpio::kMapPins>& offsets;
  const std::string& consumer;
};

std::string request_refusal(const Request& r, std::span<const int> pins, int err) {
  std::string line = r.path + ": ";
  // The failed request does not say which line is held, so the chip is asked again and the first
  // used line among `pins` is named. If its holder has let go in the meantime, the loop finds none
  // and the general text below is returned.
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
  // Offsets keep the order of `pins`, so index i of the group's levels belongs to pins[i]. With
  // the default map, data pins 2..9 give offsets 1..8.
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

// Stops at the first group that cannot be had. Groups already obtained stay in `lines` and are let
// go when the caller drops it.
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
  // The map is loaded first, so a mistake in it is reported before any chip is opened.
  gpio::PinMap map;
  if (!load_map(map_name, map, error)) return nullptr;
  std::string path;
  auto chip = open_chip(chip_text, path, error);
  if (!chip) return nullptr;
  const gpio::ChipInfo info = chip->info(gpio::LineDetail::names_and_holders);
  // The index in `names` must equal the line offset, since resolve_map looks names up that way.
  std::vector<std::string> names;
  for (const gpio::LineInfo& line : info.lines)
    names.push_back(line.name);
  std::array<unsigned, gpio::kMapPins> offsets{};
  const std::string chip_name = path + " (" + info.label + ")";
  if (!gpio::resolve_map(map, names, chip_name,
                         map_name.empty() ? gpio::MapChoice::default_map : gpio::MapChoice::named,
                         offsets, error)) {
    // The default map has no name to show, so its refusal stays as resolve_map worded it.
    if (!map_name.empty()) error = "gpio-Belegung " + map_name + ": " + error;
    return nullptr;
  }
  Lines lines;
  if (!request_lines(Request{*chip, path, offsets, consumer}, lines, error)) return nullptr;
  // The chip object ends with this function; just the line groups live on in the port.
  return std::make_unique<GpioPort>(path, std::move(lines));
}

}  // namespace platform
