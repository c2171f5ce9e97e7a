#include "platform/port/raw_port.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/os_error.hpp"
#include "platform/port/port_doctor.hpp"

namespace platform {

namespace {

// /dev/port is the memory driver's character device 1:4.
constexpr unsigned kPortMajor = 1;
constexpr unsigned kPortMinor = 4;

bool is_port_device(const struct stat& st) {
  return S_ISCHR(st.st_mode) && major(st.st_rdev) == kPortMajor && minor(st.st_rdev) == kPortMinor;
}

std::string hex(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

std::string open_error(const std::string& path, int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      // As root, EPERM on /dev/port means the kernel's lockdown, which no right lifts.
      if (geteuid() == 0 && lockdown_active(""))
        return path +
               ": der Kernel-Lockdown sperrt den direkten Portzugriff auch für root – "
               "--port ppdev:/dev/parport0 nutzen (--ports zeigt die Ports)";
      return path +
             ": Zugriff verweigert – als root starten oder dem Programm CAP_SYS_RAWIO geben, "
             "oder --port ppdev:/dev/parport0 nutzen (--ports zeigt die Ports)";
    case ENOENT:
      return path +
             ": Gerät nicht vorhanden – Pfad prüfen, oder --port ppdev:/dev/parport0 bzw. "
             "--port sim nutzen (--ports zeigt die Ports)";
    default:
      return path + ": lässt sich nicht öffnen (" + os_error_text(err) +
             ") – --port ppdev:/dev/parport0 oder --port sim nutzen";
  }
}

std::string wrong_kind(const std::string& path) {
  return path +
         ": weder /dev/port noch eine gewöhnliche Datei – raw: nimmt nur diese beiden; ein "
         "Gerät /dev/parportN geht mit --port ppdev:/dev/parportN";
}

}  // namespace

std::unique_ptr<RawPort> RawPort::open(uint16_t base, const std::string& path, bool any_base,
                                       std::string& error) {
  // The kind of file is settled before it is opened: opening a device can act on it.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    error = open_error(path, errno);
    return nullptr;
  }
  const bool port_device = is_port_device(before);
  if (!port_device && !S_ISREG(before.st_mode)) {
    error = wrong_kind(path);
    return nullptr;
  }
  // Over the real port space a wrong base writes into another device (0x70 the CMOS clock,
  // 0xCF8 the PCI configuration), so only a parallel port's base is taken unless told.
  if (port_device && !any_base && !is_parallel_port_base(base, "")) {
    error = path + ": an 0x" + hex(base) +
            " meldet der Rechner keinen Parallelport – --ports zeigt die Ports; wer sicher "
            "ist, erzwingt es mit " +
            kAnyBaseOption;
    return nullptr;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = open_error(path, errno);
    return nullptr;
  }
  // The file opened must be the one examined, not something swapped in meanwhile.
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != before.st_dev ||
      opened.st_ino != before.st_ino || (opened.st_mode & S_IFMT) != (before.st_mode & S_IFMT)) {
    ::close(fd);
    error = path + ": die Datei hat sich beim Öffnen geändert – noch einmal starten";
    return nullptr;
  }
  return std::unique_ptr<RawPort>(new RawPort(fd, base, path));
}

RawPort::~RawPort() {
  ::close(fd_);
}

void RawPort::fail(const char* operation, int err) const {
  throw PortFailure(path_ + ": der Port an 0x" + hex(base_) + " antwortet nicht mehr (" +
                    operation + ": " + os_error_text(err) + ")");
}

uint8_t RawPort::read(Reg reg) {
  uint8_t value = kFloatingBus;
  const ssize_t count = ::pread(fd_, &value, 1, off_t{base_} + static_cast<off_t>(reg));
  if (count < 0) fail("Lesen", errno);
  // Past the end of a stand-in file nothing is there: the floating-bus value.
  return count == 1 ? value : kFloatingBus;
}

void RawPort::write(Reg reg, uint8_t value) {
  if (::pwrite(fd_, &value, 1, off_t{base_} + static_cast<off_t>(reg)) < 0)
    fail("Schreiben", errno);
}

}  // namespace platform
