#include "platform/backends/raw/raw_port.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/host/parallel_ports.hpp"
#include "platform/os/number.hpp"
#include "platform/os/os_error.hpp"

namespace platform {

namespace {

// /dev/port is the memory driver's character device 1:4.
constexpr unsigned kPortMajor = 1;
constexpr unsigned kPortMinor = 4;

bool is_port_device(const struct stat& st) {
  return S_ISCHR(st.st_mode) && major(st.st_rdev) == kPortMajor && minor(st.st_rdev) == kPortMinor;
}

// The system's words for the error, then what helps with raw access.
std::string open_error(const std::string& path, int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      // As root, EPERM on /dev/port means the kernel's lockdown, which no right lifts.
      if (geteuid() == 0 && host::lockdown_active(""))
        return path +
               ": der Kernel-Lockdown sperrt den direkten Portzugriff auch für root – "
               "--port ppdev:/dev/parport0 nutzen (--ports zeigt die Ports)";
      return path + ": " + os_error_text(err) +
             " – als root starten oder dem Programm CAP_SYS_RAWIO geben, oder --port "
             "ppdev:/dev/parport0 nutzen (--ports zeigt die Ports)";
    case ENOENT:
      return path + ": " + os_error_text(err) +
             " – Pfad prüfen, oder --port ppdev:/dev/parport0 bzw. --port sim nutzen (--ports "
             "zeigt die Ports)";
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

// The fix for a file unfit to stand in for the port space: a file of its own, never a
// document or a setting resized to fit.
constexpr std::string_view kMakeStandIn = "eine eigene anlegen: truncate -s 64K ports.bin";

// The kernel's own file systems. Their files are the kernel's settings and views into it:
// a byte written there changes the machine (a network queue's length in sysfs, memory
// through procfs), so none of them stands in for the port space.
struct KernelFileSystem {
  long magic;
  const char* name;
};
constexpr KernelFileSystem kKernelFileSystems[] = {
    {PROC_SUPER_MAGIC, "procfs"},      {SYSFS_MAGIC, "sysfs"},
    {DEBUGFS_MAGIC, "debugfs"},        {TRACEFS_MAGIC, "tracefs"},
    {SECURITYFS_MAGIC, "securityfs"},  {CGROUP_SUPER_MAGIC, "cgroupfs"},
    {CGROUP2_SUPER_MAGIC, "cgroupfs"},
};

const char* kernel_file_system(const struct statfs& fs) {
  for (const KernelFileSystem& kernel : kKernelFileSystems) {
    if (fs.f_type == static_cast<decltype(fs.f_type)>(kernel.magic)) return kernel.name;
  }
  return nullptr;
}

// Whether the object `held` refers to may be opened as the port at `base`; empty if so,
// else the line that says why not. `examined` is what was found.
std::string examine(int held, uint16_t base, const std::string& path, bool any_base,
                    struct stat& examined) {
  if (::fstat(held, &examined) != 0) return open_error(path, errno);
  const bool port_device = is_port_device(examined);
  if (!port_device && !S_ISREG(examined.st_mode)) return wrong_kind(path);
  struct statfs fs {};
  if (::fstatfs(held, &fs) != 0) return open_error(path, errno);
  if (const char* name = kernel_file_system(fs)) {
    return path + ": eine Datei des Kernels (" + name +
           ") – ein Byte dort stellt den Kernel um, statt einen Port zu vertreten; /dev/port "
           "nehmen oder als Portbereich " +
           std::string(kMakeStandIn);
  }
  if (!port_device && examined.st_size != RawPort::kPortSpaceSize) {
    return path + ": " + std::to_string(examined.st_size) +
           " Bytes groß, eine Datei als Portbereich muss genau " +
           std::to_string(RawPort::kPortSpaceSize) + " Bytes haben – " + std::string(kMakeStandIn);
  }
  // Over the real port space a wrong base writes into another device (0x70 the CMOS clock,
  // 0xCF8 the PCI configuration), so only a parallel port's base is taken unless told.
  if (port_device && !any_base && !host::is_parallel_port_base(base, "")) {
    return path + ": an 0x" + hex(base) +
           " meldet der Rechner keinen Parallelport – --ports zeigt die Ports; wer sicher "
           "ist, erzwingt es mit " +
           RawPort::kAnyBaseOption;
  }
  return "";
}

// Opens the object `held` refers to for reading and writing, through its /proc/self/fd link:
// that opens the object itself, whatever its name refers to by now. Returns the descriptor,
// or none with `error` set.
UniqueFd open_held(int held, const std::string& path, const struct stat& examined,
                   std::string& error) {
  const std::string link = "/proc/self/fd/" + std::to_string(held);
  UniqueFd fd(::open(link.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (!fd) {
    error = errno == ENOENT ? path +
                                  ": ohne /proc lässt sich die Datei nicht sicher öffnen – "
                                  "/proc einhängen (mount -t proc proc /proc)"
                            : open_error(path, errno);
    return {};
  }
  // The object opened must be the one examined, even where /proc is not the kernel's.
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0 || opened.st_dev != examined.st_dev ||
      opened.st_ino != examined.st_ino ||
      (opened.st_mode & S_IFMT) != (examined.st_mode & S_IFMT)) {
    error = path + ": die Datei hat sich beim Öffnen geändert – noch einmal starten";
    return {};
  }
  return fd;
}

}  // namespace

std::unique_ptr<RawPort> RawPort::open(uint16_t base, const std::string& path,
                                       const RawPortOptions& options, std::string& error) {
  // The name is looked up once, into a descriptor that holds the object without opening it:
  // O_PATH reaches no driver, and opening a device can act on it. All that is decided is
  // decided on that object, and it is that object that is then opened. A symbolic link is
  // followed in that one lookup, so a link to /dev/port or to a stand-in names it as well as
  // its own path does.
  const UniqueFd held(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!held) {
    error = open_error(path, errno);
    return nullptr;
  }
  struct stat examined {};
  error = examine(held.get(), base, path, options.any_base, examined);
  if (!error.empty()) return nullptr;
  if (options.between_check_and_open) options.between_check_and_open();
  UniqueFd fd = open_held(held.get(), path, examined, error);
  if (!fd) return nullptr;
  return std::unique_ptr<RawPort>(new RawPort(std::move(fd), base, path));
}

void RawPort::fail(const char* operation, int err) const {
  throw PortFailure(path_ + ": der Port an 0x" + hex(base_) + " antwortet nicht mehr (" +
                    operation + ": " + os_error_text(err) + ")");
}

uint8_t RawPort::read(Reg reg) {
  uint8_t value = kFloatingBus;
  const ssize_t count = ::pread(fd_.get(), &value, 1, off_t{base_} + static_cast<off_t>(reg));
  if (count < 0) fail("Lesen", errno);
  // Past the end of a stand-in file nothing is there (it can only have been shortened since
  // it was opened): the floating-bus value.
  return count == 1 ? value : kFloatingBus;
}

void RawPort::write(Reg reg, uint8_t value) {
  if (::pwrite(fd_.get(), &value, 1, off_t{base_} + static_cast<off_t>(reg)) < 0)
    fail("Schreiben", errno);
}

}  // namespace platform
