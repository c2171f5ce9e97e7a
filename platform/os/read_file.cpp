#include "platform/os/read_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/unique_fd.hpp"

namespace platform {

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
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd) return errno;
  return read_to_end(fd.get(), text, max_bytes);
}

}  // namespace platform
