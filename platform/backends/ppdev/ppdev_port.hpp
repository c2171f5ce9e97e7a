// A parallel port reached through the kernel's ppdev driver (/dev/parportN), claimed
// exclusively for as long as the object lives.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/os/unique_fd.hpp"
#include "platform/port/port_backend.hpp"

namespace platform {

class PpdevPort : public PortBackend {
 public:
  // Opens and claims `path`; on failure returns nullptr and sets `error` to one line naming
  // the device and the fix.
  static std::unique_ptr<PpdevPort> open(const std::string& path, std::string& error);
  ~PpdevPort() override;
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;

  uint8_t read(Reg reg) override;
  void write(Reg reg, uint8_t value) override;

 private:
  PpdevPort(UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
  // Ends the program through PortFailure: the port failed after the start.
  [[noreturn]] void fail(const char* operation, int err) const;
  void set_data_direction(bool input);

  UniqueFd fd_;
  std::string path_;
  bool data_input_ = false;  // the driver's data direction, as this backend last set it
};

}  // namespace platform
