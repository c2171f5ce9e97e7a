// The file a recording goes to. Each record goes to it with one write(2) at once: the program
// may end by a signal with no destructor run, and the file on disk must still be whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/os/unique_fd.hpp"

namespace platform {

class RecordingFile {
 public:
  // Creates `path` under output_file.hpp's rules; none, with `error` the German reason
  // (without the path), when it cannot be had.
  static std::optional<RecordingFile> create(const std::string& path, std::string& error);

  // Writes one record. Returns 0, or the errno of the failure; the file then still ends after
  // the last whole record wherever it can be cut back.
  int write_record(const std::string& text);

 private:
  explicit RecordingFile(UniqueFd fd) : fd_(std::move(fd)) {}

  UniqueFd fd_;
  uint64_t whole_records_ = 0;  // bytes of the file that are whole records
};

}  // namespace platform
