#include "platform/os/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/os_error.hpp"

namespace platform {

UniqueFd open_input_file(const std::string& path, std::size_t max_bytes, int& error) {
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer, for ever.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status {};
  if (!fd || fstat(fd.get(), &status) != 0) {
    error = errno;
    return {};
  }
  if (S_ISDIR(status.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(status.st_mode)) {
    error = kNotRegularFile;
  } else if (static_cast<unsigned long long>(status.st_size) > max_bytes) {
    error = EFBIG;
  } else {
    error = 0;
    return fd;
  }
  return {};
}

int read_to_end(int fd, std::string& text, std::size_t max_bytes) {
  const std::size_t start = text.size();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() - start > max_bytes) return EFBIG;
  }
}

int read_file(const std::string& path, std::string& text, std::size_t max_bytes) {
  int error = 0;
  const UniqueFd fd = open_input_file(path, max_bytes, error);
  if (!fd) return error;
  text.clear();
  // The size the file has now, so that the text is not copied as it grows; the kernel's own
  // files say 0 or a page, and are read all the same.
  struct stat status {};
  if (fstat(fd.get(), &status) == 0) text.reserve(static_cast<std::size_t>(status.st_size) + 1);
  return read_to_end(fd.get(), text, max_bytes);
}

std::string input_file_problem(int error) {
  return error == kNotRegularFile ? "keine gewöhnliche Datei" : os_error_text(error);
}

}  // namespace platform
