#include "platform/backends/ppdev/ppdev_port.hpp"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/os_error.hpp"

namespace platform {

namespace {

// Pin 16 (Init) released high, pin 17 (Select In) driven low: a printer's idle state.
constexpr unsigned char kInitialControl = 0x0C;

// The system's words for the error, then what helps on this device.
std::string open_error(const std::string& path, int err) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return path + ": " + os_error_text(err) +
             " – Treiber laden mit sudo modprobe parport_pc ppdev, oder --port sim nutzen "
             "(--ports zeigt die Ports)";
    case EACCES:
    case EPERM:
      return path + ": " + os_error_text(err) +
             " – den Benutzer in die Gruppe lp aufnehmen (sudo usermod -aG lp $USER) und neu "
             "anmelden (--ports zeigt die Ports)";
    default:
      return path + ": lässt sich nicht öffnen (" + os_error_text(err) +
             ") – ein Gerät /dev/parportN angeben oder --port sim nutzen";
  }
}

std::string claim_error(const std::string& path, int err) {
  switch (err) {
    case EBUSY:
      return path + ": " + os_error_text(err) +
             " – der Druckertreiber lp hält den Port; mit sudo rmmod lp freigeben (--ports "
             "zeigt die Ports)";
    case ENXIO:
      // Not the system's words for ENXIO, which would mislead: ppdev reports a refused
      // exclusive registration (another driver, usually lp, is attached) the same way as a
      // port that has gone.
      return path +
             ": Port nicht zu bekommen – meist hält ihn der Druckertreiber lp (sudo rmmod lp), "
             "sonst fehlt der Port (sudo modprobe parport_pc); --ports zeigt die Ports";
    case ENOTTY:
    case EINVAL:
      return path +
             ": kein Parallelport (z. B. ein USB-Druckerknoten) – ein Gerät /dev/parportN "
             "angeben";
    default:
      return path + ": kein nutzbarer Parallelport (" + os_error_text(err) +
             ") – ein Gerät /dev/parportN angeben";
  }
}

}  // namespace

std::unique_ptr<PpdevPort> PpdevPort::open(const std::string& path, std::string& error) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd) {
    error = open_error(path, errno);
    return nullptr;
  }
  // Exclusive, so that no other driver toggles the lines while a program shows them.
  if (::ioctl(fd.get(), PPEXCL) < 0 || ::ioctl(fd.get(), PPCLAIM) < 0) {
    error = claim_error(path, errno);
    return nullptr;
  }
  auto port = std::unique_ptr<PpdevPort>(new PpdevPort(std::move(fd), path));
  port->write(Reg::control, kInitialControl);
  return port;
}

// The descriptor closes after the release.
PpdevPort::~PpdevPort() {
  ::ioctl(fd_.get(), PPRELEASE);
}

uint8_t PpdevPort::read(Reg reg) {
  unsigned char value = kFloatingBus;
  unsigned long request = PPRDATA;
  switch (reg) {
    case Reg::data:
      request = PPRDATA;
      break;
    case Reg::status:
      request = PPRSTATUS;
      break;
    case Reg::control:
      request = PPRCONTROL;
      break;
  }
  if (::ioctl(fd_.get(), request, &value) < 0) fail("Lesen", errno);
  return value;
}

void PpdevPort::write(Reg reg, uint8_t value) {
  unsigned char byte = value;
  switch (reg) {
    case Reg::data:
      if (::ioctl(fd_.get(), PPWDATA, &byte) < 0) fail("Schreiben", errno);
      break;
    case Reg::control:
      // ppdev gives the data direction a call of its own: a control write with bit 5 turns
      // the lines to input but one without it never turns them back.
      set_data_direction((value & kControlDataInput) != 0);
      if (::ioctl(fd_.get(), PPWCONTROL, &byte) < 0) fail("Schreiben", errno);
      break;
    case Reg::status:
      break;  // input lines: the driver has nothing to write
  }
}

void PpdevPort::set_data_direction(bool input) {
  if (input == data_input_) return;
  int direction = input ? 1 : 0;
  if (::ioctl(fd_.get(), PPDATADIR, &direction) < 0) fail("Umschalten der Datenrichtung", errno);
  data_input_ = input;
}

void PpdevPort::fail(const char* operation, int err) const {
  throw PortFailure(path_ + ": der Port antwortet nicht mehr (" + operation + ": " +
                    os_error_text(err) + ") – Kabel und Adapter prüfen");
}

}  // namespace platform
