// Value Change Dump, for GTKWave and PulseView: one wire per pin, identifiers from '!' on, a
// "#time" line before each change.
#pragma once

#include <string>

#include "platform/recorder/record_options.hpp"
#include "platform/recorder/recording_format.hpp"

namespace platform {

class VcdFormat : public RecordingFormat {
 public:
  VcdFormat(RecordTimescale timescale, std::string version, std::string date);

  uint64_t steps(uint64_t us) const override;
  std::string header(const PinLevels& start) const override;
  std::string sample(uint64_t step, const PinLevels& levels, uint32_t changed) const override;
  // A last "#" time gives the final levels a length: a viewer that counts samples up to the
  // last time (sigrok's reader) would otherwise drop them.
  std::string end(uint64_t step) const override;

 private:
  RecordTimescale timescale_;
  std::string version_;
  std::string date_;
};

}  // namespace platform
