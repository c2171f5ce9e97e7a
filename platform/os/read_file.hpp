// Reading a small file the user names (a pin map, a fault list, a check's report) to its end.
// Each caller opens the file under its own rules; the loop is here once.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

namespace platform {

// Appends what is left of descriptor `fd` to `text`, retrying interrupted reads. Returns 0,
// the errno of a failed read, or EFBIG once more than `max_bytes` have been read (what was
// read so far stays in `text`).
int read_to_end(int fd, std::string& text,
                std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// The whole of the file at `path`, opened for reading as it is (no terminal taken as the
// controlling one), into `text`; 0, or the errno of the open or the read (EFBIG past
// `max_bytes`). For files whose opening needs no rules of its own: the kernel's, Yosys's.
int read_file(const std::string& path, std::string& text,
              std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

}  // namespace platform
