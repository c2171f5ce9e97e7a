// --ports: the ppdev backend's way to a parallel port, through /dev/parportN.
#pragma once

#include <optional>
#include <string>

#include "platform/backends/port_route.hpp"
#include "platform/host/parallel_ports.hpp"
#include "platform/host/user_identity.hpp"

namespace platform {

// ppdev:/dev/parportN, when the kernel has the port, with what stops `user` from claiming it:
// the driver or node missing, the node's rights, another driver or program holding the port.
std::optional<PortRoute> ppdev_route(const host::HostPort& port, const std::string& root,
                                     const host::UserIdentity& user);

}  // namespace platform
