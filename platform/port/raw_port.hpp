// A parallel port reached through the kernel's I/O port file /dev/port (one byte at offset =
// port address), or through a regular file that stands in for the port space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/port/port_backend.hpp"

namespace platform {

class RawPort : public PortBackend {
 public:
  // The name of the option that lets /dev/port reach a base the machine does not report as
  // a parallel port.
  static constexpr const char* kAnyBaseOption = "--any-base";

  // Opens `path`, which must be /dev/port or a regular file. Over /dev/port only a base the
  // machine reports as a parallel port (or an ISA LPT base) is opened, unless `any_base`.
  // On failure returns nullptr and sets `error` to one line naming the file and the fix.
  static std::unique_ptr<RawPort> open(uint16_t base, const std::string& path, bool any_base,
                                       std::string& error);
  ~RawPort() override;
  RawPort(const RawPort&) = delete;
  RawPort& operator=(const RawPort&) = delete;

  uint8_t read(Reg reg) override;
  void write(Reg reg, uint8_t value) override;

 private:
  RawPort(int fd, uint16_t base, std::string path) : fd_(fd), base_(base), path_(std::move(path)) {}
  [[noreturn]] void fail(const char* operation, int err) const;

  int fd_;
  uint16_t base_;
  std::string path_;
};

}  // namespace platform
