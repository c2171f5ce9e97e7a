#include "platform/recorder/pin_recorder.hpp"

#include "platform/port/connector.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/os/os_error.hpp"
#include "platform/os/output_file.hpp"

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

constexpr int kPins = 17;

constexpr const char* kNames[kPins + 1] = {
    "",          "p01_strobe", "p02_d0",        "p03_d1",     "p04_d2",
    "p05_d3",    "p06_d4",     "p07_d5",        "p08_d6",     "p09_d7",
    "p10_ack",   "p11_busy",   "p12_paper_out", "p13_select", "p14_auto_feed",
    "p15_error", "p16_init",   "p17_select_in",
};

constexpr uint32_t kDataShown = 0x3FC;  // pins 2..9
constexpr uint32_t kStatusShown = 1u << 10 | 1u << 11 | 1u << 12 | 1u << 13 | 1u << 15;
constexpr uint32_t kControlShown = 1u << 1 | 1u << 14 | 1u << 16 | 1u << 17;

using connector::bit;

// VCD identifiers: one printable character per pin, from '!' on, as simulators number theirs.
char identifier(int pin) {
  return static_cast<char>('!' + pin - 1);
}

// The levels one register's value puts on its pins, and which pins those are.
uint32_t levels_of(Reg reg, uint8_t value, std::array<bool, 18>& levels) {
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
  return 0;
}

std::string local_date() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  char text[64] = "";
  if (localtime_r(&now, &tm) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

std::string seconds(uint64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%06llu", static_cast<unsigned long long>(us / 1000000),
                static_cast<unsigned long long>(us % 1000000));
  return text;
}

}  // namespace

std::optional<RecordFormat> record_format_for(std::string_view path) {
  if (path.ends_with(".vcd")) return RecordFormat::vcd;
  if (path.ends_with(".csv")) return RecordFormat::csv;
  return std::nullopt;
}

std::optional<RecordTimescale> parse_record_timescale(std::string_view text) {
  if (text.starts_with("1")) text.remove_prefix(1);
  if (text.starts_with(" ")) text.remove_prefix(1);
  if (text == "ms") return RecordTimescale::ms;
  if (text == "us") return RecordTimescale::us;
  return std::nullopt;
}

const char* record_signal_name(int pin) {
  return pin >= 1 && pin <= kPins ? kNames[pin] : "";
}

std::unique_ptr<PinRecorder> PinRecorder::open(const std::string& path, PortBackend& inner,
                                               const RecordOptions& options,
                                               std::function<uint64_t()> now_us,
                                               std::string& error) {
  const std::string what = "die Aufzeichnung '" + path + "' lässt sich nicht anlegen: ";
  std::string why;
  UniqueFd fd = open_recording_file(path, why);
  if (!fd) {
    error = what + why;
    return nullptr;
  }
  std::unique_ptr<PinRecorder> recorder(
      new PinRecorder(std::move(fd), path, inner, options, std::move(now_us)));
  try {
    for (Reg reg : {Reg::data, Reg::status, Reg::control})
      levels_of(reg, inner.read(reg), recorder->levels_);
  } catch (const PortFailure& failure) {
    error = what + failure.what();
    return nullptr;
  }
  if (const int failed = recorder->write_record(recorder->header()); failed != 0) {
    error = what + os_error_text(failed);
    return nullptr;
  }
  return recorder;
}

PinRecorder::PinRecorder(UniqueFd fd, std::string path, PortBackend& inner,
                         const RecordOptions& options, std::function<uint64_t()> now_us)
    : fd_(std::move(fd)),
      path_(std::move(path)),
      inner_(inner),
      options_(options),
      now_us_(std::move(now_us)),
      start_us_(now_us_()) {
  if (options_.date.empty()) options_.date = local_date();
}

// A last "#" time on a normal end, at least a step after the last change, gives the final
// levels a length: a viewer that counts samples up to the last time (sigrok's reader) would
// otherwise drop them. A program ended by a signal goes without it; the file is valid either
// way.
PinRecorder::~PinRecorder() {
  if (options_.format == RecordFormat::vcd) {
    try {
      put(time_line(next_stamp(now_us_() - start_us_)));
    } catch (const PortFailure&) {
      // Nothing more to say at the end: the changes are all in the file.
    }
  }
}

uint64_t PinRecorder::next_stamp(uint64_t us) {
  const bool ms = options_.format == RecordFormat::vcd && options_.timescale == RecordTimescale::ms;
  last_stamp_ = std::max(ms ? us / 1000 : us, last_stamp_ + 1);
  return last_stamp_;
}

std::string PinRecorder::header() const {
  std::string text;
  if (options_.format == RecordFormat::csv) {
    text = "time_s";
    for (int pin = 1; pin <= kPins; ++pin)
      text += std::string(",") + kNames[pin];
    text += "\n" + seconds(0);
    for (int pin = 1; pin <= kPins; ++pin)
      text += levels_[pin] ? ",1" : ",0";
    return text + "\n";
  }
  text = "$date\n   " + options_.date + "\n$end\n";
  text += "$version\n   " + options_.version + "\n$end\n";
  text += options_.timescale == RecordTimescale::us ? "$timescale 1 us $end\n"
                                                    : "$timescale 1 ms $end\n";
  text += "$scope module lpt $end\n";
  for (int pin = 1; pin <= kPins; ++pin)
    text += std::string("$var wire 1 ") + identifier(pin) + " " + kNames[pin] + " $end\n";
  text += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
  for (int pin = 1; pin <= kPins; ++pin)
    text += std::string(levels_[pin] ? "1" : "0") + identifier(pin) + "\n";
  return text + "$end\n";
}

uint8_t PinRecorder::read(Reg reg) {
  const uint8_t value = inner_.read(reg);
  Levels levels = levels_;
  show(levels_of(reg, value, levels), levels);
  return value;
}

void PinRecorder::write(Reg reg, uint8_t value) {
  inner_.write(reg, value);
  if (reg == Reg::control) data_input_ = (value & kControlDataInput) != 0;
  // A data write with the lines turned to input, and any status write, drive no line.
  if (reg == Reg::status || (reg == Reg::data && data_input_)) return;
  Levels levels = levels_;
  show(levels_of(reg, value, levels), levels);
}

void PinRecorder::show(uint32_t shown, const Levels& levels) {
  uint32_t changed = 0;
  for (int pin = 1; pin <= kPins; ++pin)
    if (bit(shown, pin) && levels[pin] != levels_[pin]) changed |= 1u << pin;
  if (changed == 0) return;
  levels_ = levels;

  const uint64_t at = next_stamp(now_us_() - start_us_);
  std::string text;
  if (options_.format == RecordFormat::csv) {
    text = seconds(at);
    for (int pin = 1; pin <= kPins; ++pin)
      text += levels_[pin] ? ",1" : ",0";
    text += "\n";
  } else {
    text = time_line(at);
    for (int pin = 1; pin <= kPins; ++pin)
      if (bit(changed, pin)) text += std::string(levels_[pin] ? "1" : "0") + identifier(pin) + "\n";
  }
  put(text);
}

// One write(2) per record, retried only for what the kernel left over, so that the file on
// disk ends after a whole record whenever the program is killed. A record that does not fit
// (a full disk, the file size limit) is cut off again, so the file still ends after the last
// whole one. Returns 0, or the error.
int PinRecorder::write_record(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_.get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      if (done > 0 && ::ftruncate(fd_.get(), static_cast<off_t>(whole_records_)) != 0) {
        // A FIFO or a device cannot be cut back; what reached it stays.
      }
      return error;
    }
    done += static_cast<size_t>(n);
  }
  whole_records_ += text.size();
  return 0;
}

void PinRecorder::put(const std::string& text) {
  if (const int failed = write_record(text); failed != 0)
    throw PortFailure("die Aufzeichnung '" + path_ + "' bricht ab: " + os_error_text(failed));
}

}  // namespace platform
