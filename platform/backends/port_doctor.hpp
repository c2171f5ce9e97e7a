// The port doctor behind --ports: lists the machine's parallel ports as platform/host finds
// them, says how each is reached (--port PORT) and what stops this user from using it, with
// the fix, and which PORT to take. Each backend's table entry gives its routes and devices.
// Every file is read below `root` ("" for the machine itself), so tests lay out a fake tree.
#pragma once

#include <string>
#include <vector>

#include "platform/backends/port_route.hpp"
#include "platform/host/parallel_ports.hpp"
#include "platform/host/user_identity.hpp"

namespace platform {

// The routes of the port backends, in their order; each backend's doctor says whether it
// reaches the port at all.
std::vector<PortRoute> port_routes(const host::HostPort& port, const std::string& root,
                                   const host::UserIdentity& user);

// The --ports listing; returns 0 when at least one port is usable for `user`, 1 when none.
int describe_ports(const std::string& root, const host::UserIdentity& user, std::string& text);

}  // namespace platform
