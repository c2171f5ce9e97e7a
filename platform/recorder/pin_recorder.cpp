/*
 * Passes each register access on to the wrapped port, turns the value into pin levels and compares
 * them with the last recorded ones; only a difference becomes a record. Opening goes in the order
 * file, start levels, header, so the header is the first text in the file. The levels, the last
 * step and the data direction carry over from one access to the next. A record that cannot be
 * written surfaces as an exception from the access that showed the change.
 */
#include "platform/recorder/pin_recorder.hpp"

#include <algorithm>
#include <ctime>
#include <utility>

#include "platform/os/os_error.hpp"
#include "platform/os/quoted.hpp"
#include "platform/port/connector.hpp"
#include "platform/recorder/csv_format.hpp"

namespace platform {
namespace {

std::string local_date() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  char text[64] = "";
  if (localtime_r(&now, &tm) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

std::unique_ptr<RecordingFormat> make_format(const RecordOptions& options) {
  if (options.format == RecordFormat::csv) return std::make_unique<CsvFormat>();
  return std::make_unique<VcdFormat>(options.timescale, options.version,
                                     options.date.empty() ? local_date() : options.date);
}

}  // namespace

std::unique_ptr<PinRecorder> PinRecorder::open(const std::string& path, PortBackend& inner,
                                               const RecordOptions& options,
                                               std::function<uint64_t()> now_us,
                                               std::string& error) {
  const std::string what = "die Aufzeichnung " + in_quotes(path) + " lässt sich nicht anlegen: ";
  std::string why;
  std::optional<RecordingFile> file = RecordingFile::create(path, why);
  if (!file) {
    error = what + why;
    return nullptr;
  }
  std::unique_ptr<PinRecorder> recorder(
      new PinRecorder(std::move(*file), path, inner, make_format(options), std::move(now_us)));
  try {
    // Filled in directly rather than through show(), since the header carries these levels and no
    // sample is due for them.
    for (Reg reg : {Reg::data, Reg::status, Reg::control})
      levels_of(reg, inner.read(reg), recorder->levels_);
  } catch (const PortFailure& failure) {
    error = what + failure.what();
    return nullptr;
  }
  const std::string header = recorder->format_->header(recorder->levels_);
  if (const int failed = recorder->file_.write_record(header); failed != 0) {
    error = what + os_error_text(failed);
    return nullptr;
  }
  return recorder;
}

// start_us_ calls the member now_us_, not the parameter already moved from, so now_us_ must stay
// declared before start_us_.
PinRecorder::PinRecorder(RecordingFile file, std::string path, PortBackend& inner,
                         std::unique_ptr<RecordingFormat> format, std::function<uint64_t()> now_us)
    : file_(std::move(file)),
      path_(std::move(path)),
      inner_(inner),
      format_(std::move(format)),
      now_us_(std::move(now_us)),
      start_us_(now_us_()) {}

// A normal end adds what the format says at its end (VCD: a last time, at least a step after
// the last change). A program ended by a signal goes without it; the file is valid either way.
PinRecorder::~PinRecorder() {
  // put() can throw, and an exception leaving a destructor would terminate the program.
  try {
    put(format_->end(next_step()));
  } catch (const RecordingFailure&) {
    // Nothing more to say at the end: the changes are all in the file.
  }
}

uint64_t PinRecorder::next_step() {
  // After a last step of 5, a record whose own step is 3 or 5 gets 6, and one at 9 gets 9. The
  // first record is at 1 or later, as 0 belongs to the header.
  last_step_ = std::max(format_->steps(now_us_() - start_us_), last_step_ + 1);
  return last_step_;
}

uint8_t PinRecorder::read(Reg reg) {
  const uint8_t value = inner_.read(reg);
  // Works on a copy: pins of the other registers keep their recorded levels, and levels_ stays
  // untouched as the base for the comparison in show().
  PinLevels levels = levels_;
  show(levels_of(reg, value, levels), levels);
  return value;
}

void PinRecorder::write(Reg reg, uint8_t value) {
  // The port comes first: should it throw, neither the direction nor a level changes here.
  inner_.write(reg, value);
  if (reg == Reg::control) data_input_ = (value & kControlDataInput) != 0;
  // A data write with the lines turned to input, and any status write, drive no line.
  if (reg == Reg::status || (reg == Reg::data && data_input_)) return;
  PinLevels levels = levels_;
  show(levels_of(reg, value, levels), levels);
}

void PinRecorder::show(uint32_t shown, const PinLevels& levels) {
  uint32_t changed = 0;
  for (int pin = 1; pin <= kRecordedPins; ++pin)
    if (connector::bit(shown, pin) && levels[pin] != levels_[pin]) changed |= 1u << pin;
  // Polling a register whose lines stand still adds nothing to the file and uses up no step.
  if (changed == 0) return;
  levels_ = levels;
  put(format_->sample(next_step(), levels_, changed));
}

void PinRecorder::put(const std::string& text) {
  if (const int failed = file_.write_record(text); failed != 0)
    throw RecordingFailure("die Aufzeichnung " + in_quotes(path_) +
                           " bricht ab: " + os_error_text(failed));
}

}  // namespace platform
