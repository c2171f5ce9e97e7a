// A parallel port reached through the kernel's I/O port file /dev/port (one byte at offset =
// port address), or through a regular file that stands in for the port space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/port_backend.hpp"

namespace platform {

class RawPort : public PortBackend {
 public:
  // Opens `path` for reading and writing; on failure returns nullptr and sets `error` to one
  // line naming the file and the fix.
  static std::unique_ptr<RawPort> open(uint16_t base, const std::string& path, std::string& error);
  ~RawPort() override;
  RawPort(const RawPort&) = delete;
  RawPort& operator=(const RawPort&) = delete;

  uint8_t read(Reg reg) override;
  void write(Reg reg, uint8_t value) override;

 private:
  RawPort(int fd, uint16_t base) : fd_(fd), base_(base) {}

  int fd_;
  uint16_t base_;
};

}  // namespace platform
