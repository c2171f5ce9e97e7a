/*
 * Establishes who the process is and what that lets it do with a device node. process_user parses
 * the ids, groups and capability mask from procfs, and current_user falls back to system calls
 * when that yields no identity. can_read_write then weighs the identity against a Node's owner,
 * group and mode, while group_name turns a gid into text for display.
 */
#include "platform/host/user_identity.hpp"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string_view>

namespace platform::host {

namespace {

// The bit number of CAP_SYS_RAWIO in the mask, not a mask itself: bit 17 is 0x20000.
constexpr int kCapSysRawio = 17;

}  // namespace

std::optional<UserIdentity> process_user(const std::string& root) {
  std::optional<unsigned long long> uid, gid;
  std::vector<gid_t> groups;
  bool raw_io = false;
  std::istringstream lines(read_text(root + "/proc/self/status").value_or(""));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view name = std::string_view(line).substr(0, colon);
    const std::vector<std::string_view> fields = words(std::string_view(line).substr(colon + 1));
    // Uid: and Gid: list the real, effective, saved and filesystem ids.
    if ((name == "Uid" || name == "Gid") && fields.size() >= 2) {
      (name == "Uid" ? uid : gid) = number(fields[1], 10);
    } else if (name == "Groups") {
      for (std::string_view field : fields) {
        if (auto group = number(field, 10)) groups.push_back(static_cast<gid_t>(*group));
      }
    } else if (name == "CapEff" && fields.size() == 1) {
      auto caps = number(fields[0], 16);
      raw_io = caps && ((*caps >> kCapSysRawio) & 1);
    }
  }
  // Both ids are required; missing groups or capabilities merely leave an empty list and false.
  if (!uid || !gid) return std::nullopt;
  UserIdentity user;
  user.uid = static_cast<uid_t>(*uid);
  // The effective gid goes first and may appear again among the supplementary groups; in_group
  // only tests for presence.
  user.groups.push_back(static_cast<gid_t>(*gid));
  user.groups.insert(user.groups.end(), groups.begin(), groups.end());
  user.raw_io = raw_io;
  return user;
}

UserIdentity current_user() {
  if (auto user = process_user("")) return *user;
  // Without procfs the kernel still names the ids; no capability is assumed.
  UserIdentity user;
  user.uid = ::geteuid();
  user.groups.push_back(::getegid());
  // A size of 0 asks just for the count. The second call returns how many were really written, and
  // only those are copied.
  int count = ::getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> groups(static_cast<size_t>(count));
    count = ::getgroups(count, groups.data());
    if (count > 0) user.groups.insert(user.groups.end(), groups.begin(), groups.begin() + count);
  }
  return user;
}

bool in_group(const UserIdentity& user, gid_t group) {
  return std::find(user.groups.begin(), user.groups.end(), group) != user.groups.end();
}

// The first class that fits decides, with no fallback to the next: an owner facing mode 0460 is
// refused, even as a member of the group that may read and write.
bool can_read_write(const Node& n, const UserIdentity& user) {
  if (user.uid == 0) return true;
  if (user.uid == n.owner) return (n.mode & 0600) == 0600;
  if (in_group(user, n.group)) return (n.mode & 0060) == 0060;
  return (n.mode & 0006) == 0006;
}

std::string group_name(const std::string& root, gid_t gid) {
  std::istringstream lines(read_text(root + "/etc/group").value_or(""));
  std::string line;
  while (std::getline(lines, line)) {
    size_t first = line.find(':');
    // npos is passed along, so a line with fewer than three colons ends up skipped. In "lp:x:7:"
    // the colons are at 2, 4 and 6, and the id is "7".
    size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    size_t third = second == std::string::npos ? second : line.find(':', second + 1);
    if (third == std::string::npos) continue;
    auto id = number(std::string_view(line).substr(second + 1, third - second - 1), 10);
    if (id && *id == gid) return line.substr(0, first);
  }
  // The machine itself may keep its groups elsewhere (NSS); a fake tree never asks it.
  if (root.empty()) {
    std::vector<char> buffer(4096);
    struct group entry {};
    struct group* result = nullptr;
    // An unknown gid returns 0 with a null result, so both are checked. gr_name points into the
    // buffer and is copied into the returned string before the buffer goes away.
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &result) == 0 && result) {
      return result->gr_name;
    }
  }
  return std::to_string(gid);
}

}  // namespace platform::host
