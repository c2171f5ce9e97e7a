// A port backend for tests that shows fixed register values and records every access.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/port/port_backend.hpp"

namespace testsupport {

class RecordingPort : public platform::PortBackend {
 public:
  uint8_t read(platform::Reg reg) override {
    log += 'r';
    log += kNames[static_cast<int>(reg)];
    return registers[static_cast<int>(reg)];
  }
  void write(platform::Reg reg, uint8_t value) override {
    log += 'w';
    log += kNames[static_cast<int>(reg)];
    written[static_cast<int>(reg)] = value;
  }

  // data, status, control as the port shows them
  std::array<uint8_t, 3> registers{0x00, 0x7F, 0x04};
  std::array<int, 3> written{-1, -1, -1};
  // "rd" "rs" "rc" for reads, "wd" "ws" "wc" for writes, in order
  std::string log;

 private:
  static constexpr char kNames[3] = {'d', 's', 'c'};
};

}  // namespace testsupport
