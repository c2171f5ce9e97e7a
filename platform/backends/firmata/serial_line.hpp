// A USB serial device (an Arduino's /dev/ttyACM0, a CH340's /dev/ttyUSB0) as the firmata
// backend talks over it: raw, 57600 baud, 8N1, held by this process alone.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/os/unique_fd.hpp"

namespace platform::firmata {

inline constexpr int kBaud = 57600;  // StandardFirmata's

class SerialLine {
 public:
  // Opens the device at `path` for this process alone: exclusive (TIOCEXCL) and locked
  // (flock), so that a second program, even root's, finds it busy. Opening an Uno resets it.
  // nullptr, with `err` the errno, when it cannot be had: EBUSY also for the lock another
  // holds, ENOTTY for what is no serial device.
  static std::unique_ptr<SerialLine> open(const std::string& path, int& err);

  explicit SerialLine(UniqueFd fd) : fd_(std::move(fd)) {}

  // Writes all of `bytes`, waiting at most `limit_ms` for room; 0, ETIMEDOUT or the errno.
  int write_all(std::span<const uint8_t> bytes, int limit_ms);
  // Waits at most `limit_ms` for bytes and appends those that came to `out` (none when the
  // time passed); 0, or the errno: EIO also for a device that hung up (unplugged).
  int read_some(int limit_ms, std::vector<uint8_t>& out);

 private:
  UniqueFd fd_;
};

}  // namespace platform::firmata
