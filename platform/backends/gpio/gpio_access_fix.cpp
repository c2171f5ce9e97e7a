#include "platform/backends/gpio/gpio_access_fix.hpp"

#include "platform/host/host_files.hpp"

namespace platform {

std::string gpio_access_fix(const std::string& root, const std::string& path,
                            const host::UserIdentity& user) {
  const host::Node n = host::node(root + path);
  const std::string group = host::group_name(root, n.group);
  // A group that may read and write is the one to join; root's group, or one without those
  // rights (a bare system's root-only node), is none.
  if ((n.mode & 0060) == 0060 && n.group != 0) {
    if (host::in_group(user, n.group)) return "Gruppe " + group + " – neu anmelden, damit sie gilt";
    return "Gruppe " + group + ", Sie sind nicht darin – sudo usermod -aG " + group +
           " $USER, dann neu anmelden";
  }
  return "Gruppe " + group + ", Modus " + host::mode_text(n.mode) +
         " – sudo groupadd -f gpio && sudo chgrp gpio " + path + " && sudo chmod 0660 " + path +
         ", dazu sudo usermod -aG gpio $USER und neu anmelden";
}

}  // namespace platform
