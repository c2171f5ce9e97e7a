/*
 * Turns a port that has an I/O base into a raw:BASE route, looks up /dev/port beneath `root`, and
 * collects what would stop the user; a route with obstacles is still returned.
 */
#include "platform/backends/raw/raw_route.hpp"

#include "platform/host/host_files.hpp"
#include "platform/os/number.hpp"

namespace platform {

std::optional<PortRoute> raw_route(const host::HostPort& port, const std::string& root,
                                   const host::UserIdentity& user) {
  if (port.base == 0) return std::nullopt;
  PortRoute route{"raw:" + hex(port.base), {}};
  const host::Node n = host::node(root + "/dev/port");
  if (!n.exists) {
    route.obstacles.push_back("/dev/port fehlt (Kernel ohne CONFIG_DEVPORT) – ppdev nutzen");
  } else if (user.uid != 0 && !(user.raw_io && host::can_read_write(n, user))) {
    route.obstacles.push_back(
        "direkter Portzugriff nur für root (oder mit CAP_SYS_RAWIO) – mit sudo starten");
  }
  // Checked apart from the chain above because lockdown binds root too, so an ordinary user can
  // get two obstacles.
  if (auto mode = host::lockdown_mode(root)) {
    route.obstacles.push_back("der Kernel-Lockdown (" + *mode +
                              ") sperrt /dev/port auch für root – ppdev nutzen");
  }
  return route;
}

}  // namespace platform
