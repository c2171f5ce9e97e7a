#include "platform/backends/firmata/serial_line.hpp"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform::firmata {

namespace {

// Raw bytes at kBaud, 8N1, no flow control; reads never wait (poll does).
int configure(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return errno;
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B57600);
  ::cfsetospeed(&tio, B57600);
  tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return errno;
  // An FTDI adapter holds what it received up to 16 ms by default; low latency makes that
  // 1 ms. Drivers without the setting (cdc_acm, a pty) keep theirs.
  serial_struct serial{};
  if (::ioctl(fd, TIOCGSERIAL, &serial) == 0) {
    serial.flags |= ASYNC_LOW_LATENCY;
    ::ioctl(fd, TIOCSSERIAL, &serial);
  }
  // What the device held before it was ours is no answer to us.
  ::tcflush(fd, TCIOFLUSH);
  return 0;
}

int wait_for(int fd, short events, int limit_ms, short& revents) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, limit_ms);
    if (n >= 0) {
      revents = n == 0 ? 0 : p.revents;
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

}  // namespace

std::unique_ptr<SerialLine> SerialLine::open(const std::string& path, int& err) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    err = errno;
    return nullptr;
  }
  if (::ioctl(fd.get(), TIOCEXCL) != 0) {
    err = errno == EINVAL ? ENOTTY : errno;
    return nullptr;
  }
  // TIOCEXCL does not stop root; the lock stops every program that takes it too.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    err = errno == EWOULDBLOCK ? EBUSY : errno;
    return nullptr;
  }
  if (const int e = configure(fd.get()); e != 0) {
    err = e;
    return nullptr;
  }
  return std::make_unique<SerialLine>(std::move(fd));
}

int SerialLine::write_all(std::span<const uint8_t> bytes, int limit_ms) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return errno;
    short revents = 0;
    if (const int e = wait_for(fd_.get(), POLLOUT, limit_ms, revents); e != 0) return e;
    if (revents == 0) return ETIMEDOUT;
    if ((revents & (POLLHUP | POLLERR)) != 0) return EIO;
  }
  return 0;
}

int SerialLine::read_some(int limit_ms, std::vector<uint8_t>& out) {
  short revents = 0;
  if (const int e = wait_for(fd_.get(), POLLIN, limit_ms, revents); e != 0) return e;
  if (revents == 0) return 0;
  uint8_t buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
    if (n > 0) {
      out.insert(out.end(), buffer, buffer + n);
      return 0;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return 0;
    // End of file on a terminal: the other end is gone.
    return n == 0 ? EIO : errno;
  }
}

}  // namespace platform::firmata
