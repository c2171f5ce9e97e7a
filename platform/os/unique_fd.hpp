// A file descriptor with one owner: closed when the owner goes, so that no early return leaks
// one. The destructor cannot report a failed close; where that result matters (the last data
// of a file may only fail there), close_checked() hands it back.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }

  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  explicit operator bool() const { return valid(); }

  // Gives the descriptor up without closing it.
  int release() { return std::exchange(fd_, -1); }

  // Closes the descriptor held, if any, and takes `fd`. A failed close is not reported:
  // the descriptor is gone either way on Linux, and nothing is retried.
  void reset(int fd = -1) {
    if (fd_ >= 0) {
      const int saved = errno;  // a caller may still be about to read errno
      ::close(fd_);
      errno = saved;
    }
    fd_ = fd;
  }

  // Closes the descriptor and returns 0, or the error of close(2). The descriptor is let go
  // either way. Holding none returns EBADF.
  int close_checked() {
    if (fd_ < 0) return EBADF;
    const int fd = release();
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

}  // namespace platform
