// --record FILE: a backend that wraps another and records every level an exchange with it
// shows, as the level on the DB-25 pin, to a file a logic-analyser viewer opens (VCD for
// GTKWave and PulseView, or CSV). The format makes the text, the recording file writes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/port/port_backend.hpp"
#include "platform/recorder/record_options.hpp"
#include "platform/recorder/recorded_pins.hpp"
#include "platform/recorder/recording_file.hpp"
#include "platform/recorder/recording_format.hpp"
#include "platform/recorder/vcd_format.hpp"

namespace platform {

// Thrown when a record cannot be written (a full disk, the file size limit): the program ends
// at once with one line naming the file, as for a port that fails.
struct RecordingFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class PinRecorder : public PortBackend {
 public:
  // Creates `path`, reads the three registers once for the levels at the start (reading is
  // harmless on a parallel port) and writes the header. On failure returns nullptr and sets
  // `error` to one German line naming the file. `inner` must outlive the recorder.
  static std::unique_ptr<PinRecorder> open(const std::string& path, PortBackend& inner,
                                           const RecordOptions& options,
                                           std::function<uint64_t()> now_us, std::string& error);
  ~PinRecorder() override;

  PinRecorder(const PinRecorder&) = delete;
  PinRecorder& operator=(const PinRecorder&) = delete;

  uint8_t read(Reg reg) override;
  void write(Reg reg, uint8_t value) override;

 private:
  PinRecorder(RecordingFile file, std::string path, PortBackend& inner,
              std::unique_ptr<RecordingFormat> format, std::function<uint64_t()> now_us);
  // The time of the next record, in the file's steps since the start: its own step, or one
  // past the last record's when that is as late or later. So no wire changes twice at one
  // time, and every level the port held lasts at least a step: one held for less is
  // stretched to a step, and the times after it move on by one until real time has caught up.
  uint64_t next_step();
  // Takes the levels one access shows on the pins of `shown` (a bit per pin); writes a record
  // when any of them differs from what the file holds.
  void show(uint32_t shown, const PinLevels& levels);
  void put(const std::string& text);  // throws RecordingFailure when it cannot be written

  RecordingFile file_;
  std::string path_;
  PortBackend& inner_;
  std::unique_ptr<RecordingFormat> format_;
  std::function<uint64_t()> now_us_;
  uint64_t start_us_ = 0;
  uint64_t last_step_ = 0;   // the last record's time in steps; the start levels' is 0
  bool data_input_ = false;  // control bit 5: the data lines are not the port's to drive
  PinLevels levels_{};
};

}  // namespace platform
