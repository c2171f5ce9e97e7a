// What lets a user open a GPIO chip node: said by --ports and by a refused --port gpio:CHIP.
#pragma once

#include <string>

#include "platform/host/user_identity.hpp"

namespace platform {

// What lets `user` open the GPIO chip node `path` (below `root`): its group and how to join it,
// or how to give the node a group to join. One German clause, no full stop.
std::string gpio_access_fix(const std::string& root, const std::string& path,
                            const host::UserIdentity& user);

}  // namespace platform
