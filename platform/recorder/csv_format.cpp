/*
 * Turns pin levels into CSV text: a line of column names, then rows from one shared helper, the
 * start levels at time 0 and later ones at their step, which here is a count of microseconds.
 */
#include "platform/recorder/csv_format.hpp"

#include <cstdio>

namespace platform {

namespace {

std::string seconds(uint64_t us) {
  char text[32];
  // The zero padding matters: 1000050 us must read 1.000050, not 1.50.
  std::snprintf(text, sizeof text, "%llu.%06llu", static_cast<unsigned long long>(us / 1000000),
                static_cast<unsigned long long>(us % 1000000));
  return text;
}

std::string row(uint64_t us, const PinLevels& levels) {
  std::string text = seconds(us);
  for (int pin = 1; pin <= kRecordedPins; ++pin)
    text += levels[pin] ? ",1" : ",0";
  return text + "\n";
}

}  // namespace

std::string CsvFormat::header(const PinLevels& start) const {
  std::string text = "time_s";
  for (int pin = 1; pin <= kRecordedPins; ++pin)
    text += std::string(",") + record_signal_name(pin);
  return text + "\n" + row(0, start);
}

std::string CsvFormat::sample(uint64_t step, const PinLevels& levels, uint32_t) const {
  return row(step, levels);
}

}  // namespace platform
