// The port backends, one table: the PORT parser, --help, --ports and the opening all read it,
// so a new backend is an entry here and the files of its own folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/backends/port_choice.hpp"
#include "platform/backends/port_route.hpp"
#include "platform/host/parallel_ports.hpp"
#include "platform/host/user_identity.hpp"
#include "platform/port/bios.hpp"
#include "platform/port/port_backend.hpp"
#include "simbench/sim_options.hpp"

namespace platform {

struct OpenedPort {
  std::unique_ptr<PortBackend> backend;
  uint16_t base = 0;
  BiosPorts bios;
  std::string warning;  // lines for standard error at start, parted by "\n", or empty
};

// What opening a backend may need besides the choice.
struct PortOpening {
  const SimOptions& sim;
  std::function<uint64_t()> now_ms;  // the console's clock, for a circuit that moves by itself
  // Whom the port is held for where the kernel names its holder (a GPIO line's consumer): the
  // program's name, so that a refusal elsewhere can name it.
  std::string consumer;
};

struct PortBackendEntry {
  const char* name;  // the PORT text is NAME, or NAME:ARGUMENT
  const char* form;  // the PORT as --help and the refusals show it: "raw:BASIS[:DATEI]"
  const char* help;  // what --help says of it, lines of at most 42 characters
  const char* note;  // said after the form in a refusal of a PORT, or nullptr
  bool simulated;    // --circuit and --fault apply
  bool any_base;     // --any-base applies
  bool port_file;    // `path` is a file the port writes: never the same as an output file
  // The part after "NAME:", or nullopt for a bare NAME; false when it is no valid argument.
  bool (*parse)(std::optional<std::string_view> argument, PortChoice& choice);
  // False, with `error` one line that names the device and the likely fix.
  bool (*open)(const PortChoice& choice, const PortOpening& opening, OpenedPort& out,
               std::string& error);
  // --ports: the way this backend reaches a parallel port of the machine, and what stands
  // in it; nullptr where the backend reaches none.
  std::optional<PortRoute> (*doctor)(const host::HostPort& port, const std::string& root,
                                     const host::UserIdentity& user);
  // --ports: the devices of its own that this backend reaches (GPIO chips), one block each
  // added to `text`, the first usable one's PORT to `recommended` if that is still empty;
  // returns how many it found. nullptr where the backend has none.
  int (*devices)(const std::string& root, const host::UserIdentity& user, std::string& text,
                 std::string& recommended);
};

// The backends in the order --help and --ports list them; the first is the simulated bench.
std::span<const PortBackendEntry> port_backends();

// Opens the backend. On failure returns false and sets `error` to one line that names the
// device and the likely fix.
bool open_port(const PortChoice& choice, const PortOpening& opening, OpenedPort& out,
               std::string& error);

}  // namespace platform
