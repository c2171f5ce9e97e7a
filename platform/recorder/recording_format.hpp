// A recording's file format as text, as libsigrok's output modules make theirs: the header
// with the levels at the start, a sample's text, the text at a normal end. Pure: the recorder
// decides when, the recording file writes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/recorder/recorded_pins.hpp"

namespace platform {

class RecordingFormat {
 public:
  virtual ~RecordingFormat() = default;
  // The file's time steps in `us` microseconds since the start (VCD: its timescale; CSV: 1 us).
  virtual uint64_t steps(uint64_t us) const = 0;
  virtual std::string header(const PinLevels& start) const = 0;
  // The record of the levels at `step`; `changed` has a bit for each pin that changed.
  virtual std::string sample(uint64_t step, const PinLevels& levels, uint32_t changed) const = 0;
  // What a normal end at `step` adds; empty where the format needs nothing.
  virtual std::string end(uint64_t step) const = 0;
};

}  // namespace platform
