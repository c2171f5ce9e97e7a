// A parallel port reached through the kernel's I/O port file /dev/port (one byte at offset =
// port address), or through a regular file that stands in for the port space.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/os/unique_fd.hpp"
#include "platform/port/port_backend.hpp"

namespace platform {

struct RawPortOptions {
  // Over /dev/port, take a base the machine does not report as a parallel port.
  bool any_base = false;
  // Called after the file has been examined and found fit and before it is opened for
  // reading and writing; tests change what the name refers to at that moment.
  std::function<void()> between_check_and_open;
};

class RawPort : public PortBackend {
 public:
  // The name of the option that lets /dev/port reach a base the machine does not report as
  // a parallel port.
  static constexpr const char* kAnyBaseOption = "--any-base";

  // The size of the I/O port space, and so of a regular file standing in for it.
  static constexpr long kPortSpaceSize = 0x10000;

  // Opens `path`, which must be /dev/port or a regular file of kPortSpaceSize bytes outside
  // the kernel's own file systems (procfs, sysfs, debugfs, tracefs, securityfs, cgroupfs).
  // Over /dev/port only a base the machine reports as a parallel port (or an ISA LPT base)
  // is opened, unless `options.any_base`. What is opened is the object examined, whatever
  // the name comes to refer to meanwhile. On failure returns nullptr and sets `error` to one
  // line naming the file and the fix.
  static std::unique_ptr<RawPort> open(uint16_t base, const std::string& path,
                                       const RawPortOptions& options, std::string& error);
  RawPort(const RawPort&) = delete;
  RawPort& operator=(const RawPort&) = delete;

  uint8_t read(Reg reg) override;
  void write(Reg reg, uint8_t value) override;

 private:
  RawPort(UniqueFd fd, uint16_t base, std::string path)
      : fd_(std::move(fd)), base_(base), path_(std::move(path)) {}
  [[noreturn]] void fail(const char* operation, int err) const;

  UniqueFd fd_;
  uint16_t base_;
  std::string path_;
};

}  // namespace platform
