/*
 * Turns one parallel port into a ppdev route by collecting obstacles: first the device node, then
 * whoever holds the port. The checks add up rather than stop at the first hit, so the user sees
 * them together, and a route left without obstacles counts as usable.
 */
#include "platform/backends/ppdev/ppdev_route.hpp"

#include "platform/host/host_files.hpp"

namespace platform {

std::optional<PortRoute> ppdev_route(const host::HostPort& port, const std::string& root,
                                     const host::UserIdentity& user) {
  // A negative index means there is no parportN to name, so there is no route at all, not a
  // blocked one.
  if (port.index < 0) return std::nullopt;
  const std::string path = "/dev/parport" + std::to_string(port.index);
  PortRoute route{"ppdev:" + path, {}};
  // Looked up below `root`, while the messages name the plain path.
  const host::Node n = host::node(root + path);
  if (!n.exists) {
    route.obstacles.push_back(host::ppdev_loaded(root)
                                  ? path + " fehlt, obwohl ppdev geladen ist – sudo udevadm trigger"
                                  : "ppdev ist nicht geladen – sudo modprobe ppdev");
  } else if (!host::can_read_write(n, user)) {
    const std::string group = host::group_name(root, n.group);
    // Joining the group helps only where the group may read and write, and root's group is
    // no group to join; without udev (a bare guest) the node is root's alone.
    if ((n.mode & 0060) == 0060 && n.group != 0) {
      // Mode 0660 masked with 0060 leaves 0060 and comes here; 0640 leaves 0040 and needs the
      // chmod below.
      route.obstacles.push_back("kein Zugriff auf " + path + ": Gruppe " + group +
                                ", Sie sind nicht darin – sudo usermod -aG " + group +
                                " $USER, dann neu anmelden");
    } else {
      route.obstacles.push_back("kein Zugriff auf " + path + ": Gruppe " + group + ", Modus " +
                                host::mode_text(n.mode) + " – sudo chgrp lp " + path +
                                " && sudo chmod 0660 " + path +
                                ", dazu sudo usermod -aG lp $USER und neu anmelden");
    }
  }
  if (port.lp_holds) {
    route.obstacles.push_back(
        "belegt: der Druckertreiber lp hält den Port – sudo rmmod lp; dauerhaft: echo 'blacklist "
        "lp' | sudo tee /etc/modprobe.d/no-lp.conf");
  }
  for (const std::string& client : port.clients) {
    // Reported through lp_holds above, so not listed twice.
    if (client == "lp") continue;
    // A prefix match, as ppdev's client names carry a suffix; the holder is a program, so
    // unloading a driver is not the remedy.
    if (client.starts_with("ppdev")) {
      route.obstacles.push_back("belegt: ein anderes Programm hat den Port über ppdev (" + client +
                                ") – dieses Programm beenden");
    } else {
      route.obstacles.push_back("belegt: der Treiber " + client + " hält den Port – sudo rmmod " +
                                client);
    }
  }
  return route;
}

}  // namespace platform
