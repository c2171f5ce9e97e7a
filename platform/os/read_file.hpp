// Every file the programs read that the user names (a circuit, a pin map, a fault list, a
// class's reports), and the small ones Yosys and the kernel write: opened here alone, under one
// set of rules, so that a FIFO, a device or a huge file is refused in one line rather than
// waited on, read for ever or held in memory.
#pragma once

#include <cstddef>
#include <string>

#include "platform/os/unique_fd.hpp"

namespace platform {

// The refusal of a name that reaches no regular file and no folder: a FIFO, a device, a socket.
inline constexpr int kNotRegularFile = -1;

// The file at `path`, opened for reading if it is a regular file of at most `max_bytes`: without
// waiting for a FIFO's writer or taking a terminal as the controlling one. An invalid descriptor
// otherwise, `error` the errno of the open, EISDIR for a folder, kNotRegularFile, or EFBIG.
UniqueFd open_input_file(const std::string& path, std::size_t max_bytes, int& error);

// Appends what is left of descriptor `fd` to `text`, retrying interrupted reads. Returns 0,
// the errno of a failed read, or EFBIG once more than `max_bytes` have been read (what was
// read so far stays in `text`): a file that grows while it is read is stopped there too.
int read_to_end(int fd, std::string& text, std::size_t max_bytes);

// The whole of the file at `path`, opened by open_input_file, in place of `text`; 0, or the
// error of the open or the read.
int read_file(const std::string& path, std::string& text, std::size_t max_bytes);

// An error of read_file in German words: "keine gewöhnliche Datei", "Ist ein Verzeichnis", ...
// EFBIG as the C library says it; the readers say their own limit instead.
std::string input_file_problem(int error);

}  // namespace platform
