/*
 * Looks up the node's group and mode and picks one of three clauses from them: log in again, join
 * the node's group, or join dialout.
 */
#include "platform/backends/firmata/serial_access_fix.hpp"

#include "platform/host/host_files.hpp"

namespace platform::firmata {

std::string serial_access_fix(const std::string& root, const std::string& path,
                              const host::UserIdentity& user) {
  const host::Node n = host::node(root + path);
  // Both group bits must be set: 0660 passes, 0640 leaves 0040 and ends at dialout, as does a node
  // of group 0.
  if ((n.mode & 0060) == 0060 && n.group != 0) {
    const std::string group = host::group_name(root, n.group);
    if (host::in_group(user, n.group)) return "Gruppe " + group + " – neu anmelden, damit sie gilt";
    return "Gruppe " + group + ", Sie sind nicht darin – sudo usermod -aG " + group +
           " $USER, dann neu anmelden";
  }
  return "Gruppe dialout – sudo usermod -aG dialout $USER, dann neu anmelden";
}

}  // namespace platform::firmata
