// libgpiod 1.6 (the v1 API). A request is one kernel line handle: its lines share their
// direction, and one ioctl reads or sets all their values.
#include "platform/backends/gpio/gpio_lines.hpp"

#include <gpiod.h>

#include <cerrno>

namespace platform::gpio {

namespace {

using ChipHandle = std::shared_ptr<gpiod_chip>;

// Gives the errno of a failed call, or EIO where none was set, so that a failure can't be returned
// as 0, which means success.
int failure() {
  return errno != 0 ? errno : EIO;
}

// Owns one request for its whole life. Copying is deleted because each copy would release the same
// lines again.
class LibgpiodGroup : public LineGroup {
 public:
  LibgpiodGroup(ChipHandle chip, const gpiod_line_bulk& bulk)
      : chip_(std::move(chip)), bulk_(bulk) {}
  // Runs before the members are destroyed, so the lines are released while chip_ still keeps the
  // chip open.
  ~LibgpiodGroup() override { gpiod_line_release_bulk(&bulk_); }
  LibgpiodGroup(const LibgpiodGroup&) = delete;
  LibgpiodGroup& operator=(const LibgpiodGroup&) = delete;

  int set_input() override {
    return gpiod_line_set_direction_input_bulk(&bulk_) == 0 ? 0 : failure();
  }
  int set_output(std::span<const bool> levels) override {
    // The library reads one int for each line of the bulk, so `levels` must have as many entries
    // as lines were requested.
    const auto values = ints(levels);
    return gpiod_line_set_direction_output_bulk(&bulk_, values.data()) == 0 ? 0 : failure();
  }
  int set_levels(std::span<const bool> levels) override {
    const auto values = ints(levels);
    return gpiod_line_set_value_bulk(&bulk_, values.data()) == 0 ? 0 : failure();
  }
  int get_levels(std::span<bool> levels) override {
    // Sized for the largest bulk, since the library fills one value per requested line whatever
    // the size of `levels`. On failure `levels` stays as it was.
    int values[GPIOD_LINE_BULK_MAX_LINES] = {};
    if (gpiod_line_get_value_bulk(&bulk_, values) != 0) return failure();
    for (std::size_t i = 0; i < levels.size(); ++i)
      levels[i] = values[i] != 0;
    return 0;
  }

 private:
  static std::vector<int> ints(std::span<const bool> levels) {
    return std::vector<int>(levels.begin(), levels.end());
  }

  ChipHandle chip_;  // the lines belong to the chip: it stays open while they are requested
  gpiod_line_bulk bulk_;
};

std::string text_or_empty(const char* text) {
  return text != nullptr ? text : "";
}

class LibgpiodChip : public Chip {
 public:
  // The handle closes the chip when its last owner goes, be it this object or a group made by
  // request(), so a group may outlive the chip object.
  explicit LibgpiodChip(gpiod_chip* chip) : chip_(chip, gpiod_chip_close) {}

  ChipInfo info(LineDetail detail) override {
    ChipInfo info{text_or_empty(gpiod_chip_name(chip_.get())),
                  text_or_empty(gpiod_chip_label(chip_.get())),
                  {}};
    if (detail == LineDetail::count) {
      // Only the size of `lines` means something here: the entries are defaults, with no names and
      // `used` false.
      info.lines.resize(gpiod_chip_num_lines(chip_.get()));
      return info;
    }
    for (unsigned offset = 0; offset < gpiod_chip_num_lines(chip_.get()); ++offset) {
      LineInfo line;
      // A line that can't be had still gets an empty entry, so that the index in `lines` remains
      // the line's offset.
      if (gpiod_line* l = gpiod_chip_get_line(chip_.get(), offset)) {
        line.name = text_or_empty(gpiod_line_name(l));
        line.consumer = text_or_empty(gpiod_line_consumer(l));
        // Requested by a program, or held by a kernel driver (GPIOLINE_FLAG_KERNEL).
        line.used = gpiod_line_is_used(l);
      }
      info.lines.push_back(std::move(line));
    }
    return info;
  }

  std::unique_ptr<LineGroup> request(std::span<const unsigned> offsets, Direction direction,
                                     std::span<const bool> levels, const std::string& consumer,
                                     int& err) override {
    gpiod_line_bulk bulk;
    gpiod_line_bulk_init(&bulk);
    // The order of `offsets` becomes the order of the bulk, and so that of the levels in every
    // later call on the group. Nothing is requested yet, so leaving early has nothing to release.
    for (unsigned offset : offsets) {
      gpiod_line* line = gpiod_chip_get_line(chip_.get(), offset);
      if (line == nullptr) {
        err = failure();
        return nullptr;
      }
      gpiod_line_bulk_add(&bulk, line);
    }
    // Read for outputs only, which start out driving these values; an input request ignores them,
    // and `levels` may then be empty.
    const std::vector<int> values(levels.begin(), levels.end());
    const int result = direction == Direction::output
                           ? gpiod_line_request_bulk_output(&bulk, consumer.c_str(), values.data())
                           : gpiod_line_request_bulk_input(&bulk, consumer.c_str());
    if (result != 0) {
      err = failure();
      return nullptr;
    }
    return std::make_unique<LibgpiodGroup>(chip_, bulk);
  }

 private:
  ChipHandle chip_;
};

}  // namespace

std::unique_ptr<Chip> Chip::open(const std::string& path, int& err) {
  // Cleared so that an errno left by an earlier call isn't taken for the reason this open failed.
  errno = 0;
  gpiod_chip* chip = gpiod_chip_open(path.c_str());
  if (chip == nullptr) {
    err = failure();
    return nullptr;
  }
  return std::make_unique<LibgpiodChip>(chip);
}

}  // namespace platform::gpio
