// What lets a user open a serial device: said by --ports and by a refused --port firmata:DEVICE.
#pragma once

#include <string>

#include "platform/host/user_identity.hpp"

namespace platform::firmata {

// What lets `user` open the serial device `path` (below `root`): the group that may read and
// write it and how to join it; dialout, the group Debian gives serial devices, where the node
// names none. One German clause, no full stop.
std::string serial_access_fix(const std::string& root, const std::string& path,
                              const host::UserIdentity& user);

}  // namespace platform::firmata
