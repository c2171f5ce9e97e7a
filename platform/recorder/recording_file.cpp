#include "platform/recorder/recording_file.hpp"

#include <unistd.h>

#include <cerrno>

#include "platform/os/output_file.hpp"

namespace platform {

std::optional<RecordingFile> RecordingFile::create(const std::string& path, std::string& error) {
  UniqueFd fd = open_recording_file(path, error);
  if (!fd) return std::nullopt;
  return RecordingFile(std::move(fd));
}

// Retried only for what the kernel left over. A record that does not fit (a full disk, the
// file size limit) is cut off again, so the file still ends after the last whole one.
int RecordingFile::write_record(const std::string& text) {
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

}  // namespace platform
