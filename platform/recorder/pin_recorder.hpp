// --record FILE: a backend that wraps the real one and writes every level a port access shows
// to a file a logic-analyser viewer opens (VCD for GTKWave and PulseView, or CSV), as the
// level on the DB-25 pin, with the hardware's inverters taken out as the port monitor does.
// Each change goes to the file with one write(2) at once: the program may end by a signal
// with no destructor run, and the file on disk must still be whole.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/unique_fd.hpp"
#include "platform/port/port_backend.hpp"

namespace platform {

enum class RecordFormat { vcd, csv };
enum class RecordTimescale { ms, us };

// The format a file name asks for by its extension (.vcd, .csv), or nothing.
std::optional<RecordFormat> record_format_for(std::string_view path);
// "1ms", "ms", "1us", "us" (also with a blank before the unit), or nothing.
std::optional<RecordTimescale> parse_record_timescale(std::string_view text);

// The signal pins 1..17 as the files name them: p01_strobe ... p17_select_in.
const char* record_signal_name(int pin);

struct RecordOptions {
  RecordFormat format = RecordFormat::vcd;
  RecordTimescale timescale = RecordTimescale::ms;  // VCD only; CSV always has microseconds
  std::string version;                              // "$version": program name and version
  std::string date;                                 // "$date"; empty: the local time now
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
  using Levels = std::array<bool, 18>;  // index = DB-25 pin; 0 unused

  PinRecorder(UniqueFd fd, std::string path, PortBackend& inner, const RecordOptions& options,
              std::function<uint64_t()> now_us);
  std::string header() const;
  // The time of the next record, in steps of the file (VCD: its timescale; CSV: 1 us) from
  // `us` since the start: its own step, or one past the last record's when that is as late or
  // later. So no wire changes twice at one time, and every level the port held lasts at least
  // a step: one held for less is stretched to a step, and the times after it move on by one
  // until real time has caught up again.
  uint64_t next_stamp(uint64_t us);
  // Takes the levels one access shows on the pins of `shown` (a bit per pin); writes a record
  // when any of them differs from what the file holds.
  void show(uint32_t shown, const Levels& levels);
  int write_record(const std::string& text);
  void put(const std::string& text);  // throws PortFailure when the record cannot be written

  UniqueFd fd_;
  uint64_t whole_records_ = 0;  // bytes of the file that are whole records
  std::string path_;
  PortBackend& inner_;
  RecordOptions options_;
  std::function<uint64_t()> now_us_;
  uint64_t start_us_ = 0;
  uint64_t last_stamp_ = 0;  // the last record's time in steps; the start levels' is 0
  bool data_input_ = false;  // control bit 5: the data lines are not the port's to drive
  Levels levels_{};
};

}  // namespace platform
