// --ports: the raw backend's way to a parallel port, over /dev/port at the port's base.
#pragma once

#include <optional>
#include <string>

#include "platform/backends/port_route.hpp"
#include "platform/host/parallel_ports.hpp"
#include "platform/host/user_identity.hpp"

namespace platform {

// raw:BASE, when the port has an I/O base, with what stops `user` from opening /dev/port.
std::optional<PortRoute> raw_route(const host::HostPort& port, const std::string& root,
                                   const host::UserIdentity& user);

}  // namespace platform
