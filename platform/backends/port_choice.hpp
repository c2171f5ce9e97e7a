// --port PORT / TAVRIN_PORT: which backend the programs' port bus reaches, as the command line
// names it. What each backend is and how it opens is its entry in the table of
// port_backends.hpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct PortBackendEntry;

// The table's first entry, the simulated bench: the port when none is chosen.
const PortBackendEntry& default_backend();

struct PortChoice {
  const PortBackendEntry* backend = &default_backend();  // always an entry of the table
  uint16_t base = 0;                                     // raw: BASE (hexadecimal in the PORT text)
  std::string path;       // raw: FILE (default /dev/port); ppdev, firmata: the device; gpio: CHIP
  std::string map;        // gpio: MAP, empty for the default (pin N on line N-1); firmata: MAP, uno
                          // when empty
  bool any_base = false;  // raw over /dev/port: take a base not reported as a parallel port

  const PortBackendEntry& entry() const { return *backend; }
  bool simulated() const;  // the simulated bench: --circuit and --fault apply
};

// "sim", "ppdev:/dev/parportN", "raw:BASE[:FILE]" (BASE hexadecimal, with or without 0x,
// 1..FFFD), "gpio:CHIP[:MAP]", "firmata:DEVICE[:MAP]". On failure returns false, leaves `choice` as
// it was and sets `error` to one German line that lists the forms.
bool parse_port_choice(std::string_view text, PortChoice& choice, std::string& error);

}  // namespace platform
