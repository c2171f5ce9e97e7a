#include "platform/os/read_file.hpp"

#include <unistd.h>

#include <cerrno>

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

}  // namespace platform
