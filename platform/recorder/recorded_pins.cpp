/*
 * Translates a register's value into levels on connector pins and reports which pins it covered.
 * The three masks do not overlap and together cover pins 1 to 17, so a call leaves the levels
 * belonging to the other registers as they were.
 */
#include "platform/recorder/recorded_pins.hpp"

#include "platform/port/connector.hpp"

namespace platform {

namespace {

constexpr const char* kNames[kRecordedPins + 1] = {
    "",          "p01_strobe", "p02_d0",        "p03_d1",     "p04_d2",
    "p05_d3",    "p06_d4",     "p07_d5",        "p08_d6",     "p09_d7",
    "p10_ack",   "p11_busy",   "p12_paper_out", "p13_select", "p14_auto_feed",
    "p15_error", "p16_init",   "p17_select_in",
};

// Bit n stands for pin n. Each mask must name the same pins as the loop in levels_of() fills, or a
// change is missed.
constexpr uint32_t kDataShown = 0x3FC;  // pins 2..9
constexpr uint32_t kStatusShown = 1u << 10 | 1u << 11 | 1u << 12 | 1u << 13 | 1u << 15;
constexpr uint32_t kControlShown = 1u << 1 | 1u << 14 | 1u << 16 | 1u << 17;

}  // namespace

const char* record_signal_name(int pin) {
  return pin >= 1 && pin <= kRecordedPins ? kNames[pin] : "";
}

uint32_t levels_of(Reg reg, uint8_t value, PinLevels& levels) {
  switch (reg) {
    case Reg::data:
      for (int i = 0; i < 8; ++i)
        levels[connector::kFirstDataPin + i] =
            connector::level_on(connector::kFirstDataPin + i, value);
      return kDataShown;
    case Reg::status:
      for (int pin : connector::kStatusPins)
        levels[pin] = connector::level_on(pin, value);
      return kStatusShown;
    case Reg::control:
      for (int pin : connector::kControlPins)
        levels[pin] = connector::level_on(pin, value);
      return kControlShown;
  }
  // For a value that no case names, no pin is reported, so the recorder writes nothing.
  return 0;
}

}  // namespace platform
