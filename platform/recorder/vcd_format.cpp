/*
 * Writes pin levels as VCD text: declarations and all start levels at time 0, then for each sample
 * a time line followed by the pins that changed. Declarations and value lines take their
 * identifiers from the same function, which ties a change to its wire.
 */
#include "platform/recorder/vcd_format.hpp"

#include <utility>

#include "platform/port/connector.hpp"

namespace platform {

namespace {

// A VCD time line, "#<time>". Built by appending: "#" + std::string trips GCC 12's
// -Wrestrict false positive (bug 105329) at -O2.
std::string time_line(uint64_t time) {
  std::string line(1, '#');
  line += std::to_string(time);
  line += '\n';
  return line;
}

// VCD identifiers: one printable character per pin, from '!' on, as simulators number theirs.
char identifier(int pin) {
  return static_cast<char>('!' + pin - 1);
}

// No blank between level and identifier: pin 3 going high is "1#", and pin 17, whose identifier is
// '1', going low is "01".
std::string value_change(bool level, int pin) {
  return std::string(level ? "1" : "0") + identifier(pin) + "\n";
}

}  // namespace

VcdFormat::VcdFormat(RecordTimescale timescale, std::string version, std::string date)
    : timescale_(timescale), version_(std::move(version)), date_(std::move(date)) {}

uint64_t VcdFormat::steps(uint64_t us) const {
  // Rounds down: 1200 us and 1900 us are both step 1 in milliseconds, and the recorder then moves
  // the later record on. The unit must agree with the $timescale in the header.
  return timescale_ == RecordTimescale::ms ? us / 1000 : us;
}

std::string VcdFormat::header(const PinLevels& start) const {
  std::string text = "$date\n   " + date_ + "\n$end\n";
  text += "$version\n   " + version_ + "\n$end\n";
  text += timescale_ == RecordTimescale::us ? "$timescale 1 us $end\n" : "$timescale 1 ms $end\n";
  text += "$scope module lpt $end\n";
  for (int pin = 1; pin <= kRecordedPins; ++pin)
    text +=
        std::string("$var wire 1 ") + identifier(pin) + " " + record_signal_name(pin) + " $end\n";
  text += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
  // Every pin gets a value here, because samples name only the pins that changed.
  for (int pin = 1; pin <= kRecordedPins; ++pin)
    text += value_change(start[pin], pin);
  return text + "$end\n";
}

std::string VcdFormat::sample(uint64_t step, const PinLevels& levels, uint32_t changed) const {
  std::string text = time_line(step);
  for (int pin = 1; pin <= kRecordedPins; ++pin)
    if (connector::bit(changed, pin)) text += value_change(levels[pin], pin);
  return text;
}

std::string VcdFormat::end(uint64_t step) const {
  return time_line(step);
}

}  // namespace platform
