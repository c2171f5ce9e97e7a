/*
 * Brings up a parallel port on a Firmata board and hands it back as a LinePort. open_firmata_port
 * loads the map, opens the serial line, waits for the firmware, queries the pins, checks the map
 * against them and sets the power-on state, in that order. FirmataLines then translates between
 * DB-25 pin sets and Firmata pin sets for each drive, release and level read. Failures along the
 * way, including a PortFailure thrown by the board, end as nullptr with one line of error text.
 */
#include "platform/backends/firmata/firmata_port.hpp"

#include <cerrno>
#include <utility>

#include "platform/backends/firmata/firmata_map.hpp"
#include "platform/backends/firmata/serial_access_fix.hpp"
#include "platform/backends/lines/line_port.hpp"
#include "platform/backends/lines/pin_map_file.hpp"
#include "platform/host/user_identity.hpp"
#include "platform/os/os_error.hpp"

namespace platform::firmata {

namespace {

constexpr const char* kUpload =
    "StandardFirmata aufspielen: Arduino-IDE, Datei > Beispiele > Firmata > StandardFirmata";
constexpr const char* kDevicesHint = "--ports zeigt die seriellen USB-Geräte";

// The board's pins as the 17 lines of a port, through the map.
class FirmataLines : public PortLines {
 public:
  FirmataLines(std::unique_ptr<FirmataBoard> board, const BoardMap& map)
      : board_(std::move(board)), map_(map) {}

  void drive(PinSet pins, PinSet high) override {
    // Masking with pins keeps a high bit for a line outside this call from reaching the board.
    board_->drive(on_board(pins), on_board(high & pins));
  }
  void release(PinSet pins) override { board_->release(on_board(pins)); }
  PinSet levels(PinSet pins) override {
    const BoardPins high = board_->levels(on_board(pins));
    PinSet levels = 0;
    // The way back from board pins to DB-25 pins: on the Uno map, a high Firmata pin 14 sets the
    // bit of pin 10. Lines not asked for stay 0 in the result.
    for (int pin = 1; pin <= kMapPins; ++pin)
      if ((pins & pin_bit(pin)) != 0 && high[map_[pin - 1]]) levels |= pin_bit(pin);
    return levels;
  }

 private:
  // Relies on map entries below kMaxPins, since bitset::set throws beyond that; parse_board_map
  // and the built-in table keep to it.
  BoardPins on_board(PinSet pins) const {
    BoardPins board;
    for (int pin = 1; pin <= kMapPins; ++pin)
      if ((pins & pin_bit(pin)) != 0) board.set(static_cast<std::size_t>(map_[pin - 1]));
    return board;
  }

  std::unique_ptr<FirmataBoard> board_;
  BoardMap map_;
};

bool load_map(const std::string& name, BoardMap& map, std::string& error) {
  // These names select the built-in map before any file is tried, so a map file called just uno
  // needs a path such as ./uno.
  if (name.empty() || name == "uno") {
    map = uno_map();
    return true;
  }
  std::string text;
  std::string problem;
  // An unreadable file gets the advice on what to give instead, while a parse error already
  // carries its own; both then share the prefix below.
  if (!read_map_file(name, text, problem)) {
    problem +=
        " – eine Datei mit einer Zeile PIN LEITUNG je Pin 1..17 angeben (LEITUNG die "
        "Firmata-Pinnummer), oder uno für die Pins eines Uno oder Nano";
  } else if (parse_board_map(text, map, problem)) {
    return true;
  }
  error = "firmata-Belegung " + name + ": " + problem;
  return false;
}

std::string open_refusal(const std::string& path, int err) {
  const std::string line = path + ": " + os_error_text(err) + " – ";
  // Grouped by what the user can do about it; an error without a case of its own falls to the
  // default, which keeps the system's text.
  switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return line + "kein solches Gerät: das Arduino anstecken; " + kDevicesHint;
    case EACCES:
    case EPERM:
      return line + serial_access_fix("", path, host::current_user());
    case EBUSY:
      return path +
             ": belegt – ein anderes Programm hat das Gerät offen, dieses beenden; ein "
             "eben angestecktes /dev/ttyACM* hält ModemManager einige Sekunden lang, "
             "dann kurz warten";
    case ENOTTY:
      return path +
             ": kein serielles Gerät – /dev/ttyACMN, /dev/ttyUSBN oder einen Namen aus "
             "/dev/serial/by-id angeben; " +
             kDevicesHint;
    default:
      return path + ": lässt sich nicht öffnen (" + os_error_text(err) + "); " + kDevicesHint;
  }
}

// Whole seconds are shortened: 5000 gives "5 s", 1500 stays "1500 ms".
std::string seconds(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// The pins as a port's power-on latches leave them: the data pins driving 0, the status and
// control pins released; then one read, which shows that the firmware reports its pins.
void set_power_on(FirmataLines& lines) {
  PinSet data = 0;
  PinSet others = 0;
  for (int pin = 1; pin <= kMapPins; ++pin)
    (pin >= 2 && pin <= 9 ? data : others) |= pin_bit(pin);
  // Needs the capability query done first, because release picks PULLUP or INPUT from what that
  // query stored.
  lines.drive(data, 0);
  lines.release(others);
  // The levels are dropped; the call is made for its exception, so firmware that does not report
  // its ports fails at opening and not at the program's first read.
  lines.levels(data | others);
}

}  // namespace

std::string device_path(const std::string& device) {
  if (device.starts_with('/')) return device;
  if (device.starts_with("tty")) return "/dev/" + device;
  return "/dev/serial/by-id/" + device;
}

std::unique_ptr<PortBackend> open_firmata_port(const std::string& device, const std::string& map,
                                               const BoardLimits& limits, std::string& error) {
  BoardMap board_map{};
  // The map comes before the device, so a mistake in it is reported without opening the line,
  // which resets an Uno.
  if (!load_map(map, board_map, error)) return nullptr;
  const std::string path = device_path(device);
  int err = 0;
  auto line = SerialLine::open(path, err);
  if (!line) {
    error = open_refusal(path, err);
    return nullptr;
  }
  auto board = std::make_unique<FirmataBoard>(std::move(line), path, limits);
  // Covers the setup through set_power_on. A PortFailure after this function has returned is no
  // longer caught here and goes to whoever uses the port.
  try {
    const auto firmware = board->await_firmware();
    if (!firmware) {
      error = path + ": keine Firmata-Antwort in " + seconds(limits.answer_ms) + " – " + kUpload;
      return nullptr;
    }
    // Later errors name the firmware too, which tells a wrong sketch from a wrong device.
    const std::string named = path + " (" + firmware->name + " " + std::to_string(firmware->major) +
                              "." + std::to_string(firmware->minor) + ")";
    const auto capabilities = board->query_capabilities();
    if (!capabilities) {
      error = named + ": keine Antwort auf die Frage nach den Pins in " +
              seconds(limits.answer_ms) + " – " + kUpload;
      return nullptr;
    }
    std::string problem;
    // Must pass before set_power_on, which sends mode changes to the mapped pins.
    if (!check_map(board_map, *capabilities, problem)) {
      error = named + ": " + problem +
              (map.empty() || map == "uno"
                   ? " – ein Uno oder Nano nehmen, oder eine Belegung angeben: --port "
                     "firmata:GERÄT:DATEI"
                   : " – die Belegung " + map + " anpassen");
      return nullptr;
    }
    // The board moves into lines here, so `board` is empty from now on; lines in turn moves into
    // the LinePort, which is why the power-on state is set in between.
    auto lines = std::make_unique<FirmataLines>(std::move(board), board_map);
    set_power_on(*lines);
    return std::make_unique<LinePort>(std::move(lines));
  } catch (const PortFailure& failure) {
    error = failure.what();
    return nullptr;
  }
}

}  // namespace platform::firmata
