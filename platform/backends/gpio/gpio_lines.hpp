// The Linux GPIO character device as the gpio backend needs it: a chip, its lines' names and
// holders, and groups of lines requested together. The only file that knows libgpiod, so that
// a move to another version of it touches gpio_lines.cpp alone.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::gpio {

// Lines requested together: one call reads or sets all of them, and they share a direction.
// Every call returns 0 or the errno of the failure.
class LineGroup {
 public:
  virtual ~LineGroup() = default;
  virtual int set_input() = 0;
  // The lines become outputs driving `levels` (one per line, in the order requested).
  virtual int set_output(std::span<const bool> levels) = 0;
  virtual int set_levels(std::span<const bool> levels) = 0;
  virtual int get_levels(std::span<bool> levels) = 0;
};

struct LineInfo {
  std::string name;      // empty when the chip names none
  std::string consumer;  // who holds the line; empty when none is named
  bool used = false;     // requested by a program or held by the kernel
};

struct ChipInfo {
  std::string name;   // gpiochip0
  std::string label;  // what the driver calls it: pinctrl-bcm2711, bench-port
  std::vector<LineInfo> lines;
};

// What a chip is asked of its lines: only how many there are, or also each one's name and
// holder (one query a line).
enum class LineDetail { count, names_and_holders };

enum class Direction { input, output };

class Chip {
 public:
  // Opens the chip device at `path`; nullptr, with `err` set to the errno, when it cannot be
  // opened or is no GPIO chip (ENOTTY, ENODEV).
  static std::unique_ptr<Chip> open(const std::string& path, int& err);
  virtual ~Chip() = default;

  // Name, label and the lines as `detail` asks.
  virtual ChipInfo info(LineDetail detail) = 0;
  // Requests the lines at `offsets` for `consumer`, as inputs, or as outputs driving
  // `levels`; nullptr with `err` set when the kernel refuses (EBUSY: another holds one).
  virtual std::unique_ptr<LineGroup> request(std::span<const unsigned> offsets, Direction direction,
                                             std::span<const bool> levels,
                                             const std::string& consumer, int& err) = 0;
};

}  // namespace platform::gpio
