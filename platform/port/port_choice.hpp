// --port PORT / TAVRIN_PORT: which backend the programs' port bus reaches, and opening it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/port/bios.hpp"
#include "platform/port/port_backend.hpp"
#include "platform/port/sim_bench.hpp"

namespace platform {

struct PortChoice {
  enum class Kind { sim, raw, ppdev };
  Kind kind = Kind::sim;
  uint16_t base = 0;      // raw: BASE (hexadecimal in the choice text)
  std::string path;       // raw: FILE (default /dev/port); ppdev: the device
  bool any_base = false;  // raw over /dev/port: take a base not reported as a parallel port
};

// "sim", "raw:BASE[:FILE]" (BASE hexadecimal, with or without 0x, 1..FFFD),
// "ppdev:/dev/parportN". On failure returns false and sets `error` to one German line.
bool parse_port_choice(std::string_view text, PortChoice& choice, std::string& error);

struct SimOptions {
  Circuit circuit = Circuit::none;
  std::vector<std::pair<int, bool>> faults;  // pin, level
  // With an initialiser of its own, SimOptions{circuit, faults} leaves it out without a warning.
  std::vector<std::pair<int, int>> swaps{};  // two answer pins whose wires are crossed
};

struct OpenedPort {
  std::unique_ptr<PortBackend> backend;
  SimBench* sim = nullptr;  // the same object when the backend is the simulated bench
  uint16_t base = 0;
  BiosPorts bios;
  std::string warning;  // one line for standard error at start, or empty
};

// Opens the backend. On failure returns false and sets `error` to one line that names the
// device and the likely fix.
bool open_port(const PortChoice& choice, const SimOptions& sim, std::function<uint64_t()> now_ms,
               OpenedPort& out, std::string& error);

}  // namespace platform
