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

}  // namespace platform
