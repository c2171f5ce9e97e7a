// A parallel port on an Arduino that runs StandardFirmata (--port firmata:DEVICE[:MAP]): the
// register model of line_port.hpp over the board's pins, as the map puts the DB-25 pins on
// them.
#pragma once

#include <memory>
#include <string>

#include "platform/backends/firmata/firmata_board.hpp"
#include "platform/port/port_backend.hpp"

namespace platform::firmata {

// The device a DEVICE names: a path as it is, a tty's name (ttyACM0) below /dev, any other
// name below /dev/serial/by-id.
std::string device_path(const std::string& device);

// Opens DEVICE, waits for the firmware, asks for its pins and sets them as MAP ("" or "uno"
// for the Uno's and Nano's pins, or a map file) puts the DB-25 pins on them, as the power-on
// latches leave a port. nullptr, with `error` one line naming the device or the map and the
// fix, when it cannot be had.
std::unique_ptr<PortBackend> open_firmata_port(const std::string& device, const std::string& map,
                                               const BoardLimits& limits, std::string& error);

}  // namespace platform::firmata
