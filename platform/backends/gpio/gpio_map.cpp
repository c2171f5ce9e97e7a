/*
 * Builds maps from connector pins to GPIO lines and resolves them against a chip. A map comes from
 * the default numbering, the fixed header table or parsed text, and holds an offset or a name for
 * each pin. Only resolve_map needs the chip's line names: it turns each reference into an offset
 * and refuses a map that puts two pins on one line. Pins count from 1 and arrays from 0, hence the
 * pin - 1 throughout.
 */
#include "platform/backends/gpio/gpio_map.hpp"

#include <algorithm>

#include "platform/os/number.hpp"
#include "platform/os/quoted.hpp"

namespace platform::gpio {

namespace {

constexpr unsigned kMaxOffset = 65535;
constexpr const char* kLineFix = " – jede Zeile: PIN LEITUNG, z. B. '2 17' oder '2 GPIO17'";

// Data on one side of the header (pins 7-22), status and control on the other (pins 29-40),
// each in the header's order. GPIO 18-21 (PCM) and 4 (GPCLK0, 1-Wire) are only taken by
// overlays that are off by default.
constexpr std::array<PiPin, kMapPins> kPiHeader = {{
    {1, 36, 16, "/Strobe"},
    {2, 7, 4, "D0"},
    {3, 11, 17, "D1"},
    {4, 12, 18, "D2"},
    {5, 13, 27, "D3"},
    {6, 15, 22, "D4"},
    {7, 16, 23, "D5"},
    {8, 18, 24, "D6"},
    {9, 22, 25, "D7"},
    {10, 29, 5, "/Ack"},
    {11, 31, 6, "Busy"},
    {12, 32, 12, "Paper Out"},
    {13, 33, 13, "Select"},
    {14, 37, 26, "/Autofeed"},
    {15, 35, 19, "/Error"},
    {16, 38, 20, "/Init"},
    {17, 40, 21, "/Select In"},
}};

LineRef line_ref(std::string_view text) {
  LineRef ref;
  if (auto offset = parse_number_in(text, 0, kMaxOffset)) {
    ref.offset = static_cast<unsigned>(*offset);
  } else {
    ref.name = std::string(text);
  }
  return ref;
}

std::string pin_text(int pin) {
  return "Pin " + std::to_string(pin);
}

}  // namespace

std::string LineRef::text() const {
  return offset ? std::to_string(*offset) : name;
}

PinMap default_map() {
  PinMap map;
  for (int i = 0; i < kMapPins; ++i)
    map[i].offset = static_cast<unsigned>(i);
  return map;
}

const std::array<PiPin, kMapPins>& pi_header() {
  return kPiHeader;
}

PinMap pi_map() {
  PinMap map;
  // Placed by the entry's own pin number, not its position in the table: pin 14 puts offset 26
  // into map[13].
  for (const PiPin& pin : kPiHeader)
    map[pin.db25 - 1].offset = pin.gpio;
  return map;
}

bool parse_map(std::string_view text, PinMap& map, std::string& error) {
  MappedLines lines;
  if (!parse_pin_lines(text, kLineFix, lines, error)) return false;
  for (int pin = 1; pin <= kMapPins; ++pin)
    map[pin - 1] = line_ref(lines[pin - 1].word);
  return true;
}

bool resolve_map(const PinMap& map, const std::vector<std::string>& line_names,
                 const std::string& chip, MapChoice choice, std::array<unsigned, kMapPins>& offsets,
                 std::string& error) {
  const std::size_t count = line_names.size();
  if (choice == MapChoice::default_map && count < kMapPins) {
    error = chip + " hat nur " + std::to_string(count) +
            " Leitungen, die Vorgabe braucht 17 (Pin N auf Leitung N-1) – einen Chip mit 17 "
            "Leitungen nehmen oder eine Belegung angeben: --port gpio:CHIP:DATEI";
    return false;
  }
  std::array<unsigned, kMapPins> found{};
  for (int pin = 1; pin <= kMapPins; ++pin) {
    const LineRef& ref = map[pin - 1];
    // Used only for a reference without an offset. Where several lines share a name, the first one
    // is taken.
    auto named = std::find(line_names.begin(), line_names.end(), ref.name);
    // The offset must be below the count: with 17 lines, 16 is the last that passes.
    if (ref.offset ? *ref.offset >= count : named == line_names.end()) {
      error = pin_text(pin) + ": " + chip + " hat keine Leitung " + ref.text() +
              (count == 0 ? std::string() : " (Leitungen 0.." + std::to_string(count - 1) + ")") +
              " – die Namen der Leitungen zeigt gpioinfo (Paket gpiod)";
      return false;
    }
    found[pin - 1] = ref.offset ? *ref.offset : static_cast<unsigned>(named - line_names.begin());
    // Compared after resolving, so an offset and a name that mean the same line are caught too.
    for (int other = 1; other < pin; ++other) {
      if (found[other - 1] != found[pin - 1]) continue;
      error = pin_text(other) + " und " + pin_text(pin) + " liegen beide auf Leitung " +
              std::to_string(found[pin - 1]) + " von " + chip +
              " – jede Leitung nur einem Pin geben";
      return false;
    }
  }
  // Written only once all pins have passed, so a failed call leaves the caller's offsets
  // untouched.
  offsets = found;
  return true;
}

}  // namespace platform::gpio
