// Comma-separated values: a column of seconds with microseconds, a column of 0 and 1 per pin,
// a row per change. It needs nothing at its end.
#pragma once

#include <string>

#include "platform/recorder/recording_format.hpp"

namespace platform {

class CsvFormat : public RecordingFormat {
 public:
  uint64_t steps(uint64_t us) const override { return us; }
  std::string header(const PinLevels& start) const override;
  std::string sample(uint64_t step, const PinLevels& levels, uint32_t changed) const override;
  std::string end(uint64_t) const override { return ""; }
};

}  // namespace platform
