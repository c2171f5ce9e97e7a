#include "platform/raw_port.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr uint8_t kFloatingBus = 0xFF;

std::string open_error(const std::string& path, int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return path +
             ": Zugriff verweigert – als root starten oder dem Programm CAP_SYS_RAWIO geben, "
             "oder --port ppdev:/dev/parport0 nutzen";
    case ENOENT:
      return path +
             ": Gerät nicht vorhanden – Pfad prüfen, oder --port ppdev:/dev/parport0 bzw. "
             "--port sim nutzen";
    default:
      return path + ": lässt sich nicht öffnen (" + std::strerror(err) +
             ") – --port ppdev:/dev/parport0 oder --port sim nutzen";
  }
}

}  // namespace

std::unique_ptr<RawPort> RawPort::open(uint16_t base, const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = open_error(path, errno);
    return nullptr;
  }
  return std::unique_ptr<RawPort>(new RawPort(fd, base));
}

RawPort::~RawPort() {
  ::close(fd_);
}

uint8_t RawPort::read(Reg reg) {
  uint8_t value = kFloatingBus;
  // Nothing read (end of a stand-in file, or a failed access) leaves the floating-bus value.
  if (::pread(fd_, &value, 1, off_t{base_} + static_cast<off_t>(reg)) != 1) return kFloatingBus;
  return value;
}

void RawPort::write(Reg reg, uint8_t value) {
  // The bus has no way to report a lost write; the next read shows the latch as it is.
  if (::pwrite(fd_, &value, 1, off_t{base_} + static_cast<off_t>(reg)) != 1) return;
}

}  // namespace platform
