// Who this process is, as the kernel checks a device node's rights: its effective uid, its
// groups and CAP_SYS_RAWIO; and the names of the groups the nodes belong to. Read below `root`
// ("" for the machine itself), so tests lay out a fake tree.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host/host_files.hpp"

namespace platform::host {

struct UserIdentity {
  uid_t uid = 0;
  std::vector<gid_t> groups;  // includes the primary group
  bool raw_io = false;        // holds CAP_SYS_RAWIO
};
// The effective identity of the process whose status is <root>/proc/self/status: the second
// fields of its Uid: and Gid: lines, its Groups: and CAP_SYS_RAWIO of CapEff:; none when the
// file has no Uid: and Gid: (no procfs).
std::optional<UserIdentity> process_user(const std::string& root);
// The effective identity of this process.
UserIdentity current_user();

bool in_group(const UserIdentity& user, gid_t group);
// The kernel's check: the owner bits for the owner, else the group bits for a member, else the
// rest; root passes all.
bool can_read_write(const Node& node, const UserIdentity& user);
// The group's name in <root>/etc/group (for the machine itself also what NSS knows), else its
// number.
std::string group_name(const std::string& root, gid_t gid);

}  // namespace platform::host
