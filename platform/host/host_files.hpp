// The small readers of the kernel's files under /proc, /sys and /dev: a file's text, its words
// and numbers, a folder's names and a node's owner and mode. Every path is whole (the caller
// puts its `root` in front), so tests read a fake tree the same way.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

// The most a small file is read to: the kernel's files asked for here are a few lines, a pin
// map a few dozen.
inline constexpr std::size_t kMaxSmallFile = 1 << 20;

// The whole of a small file (at most kMaxSmallFile), nothing when it cannot be had.
std::optional<std::string> read_text(const std::string& path);

std::string_view trim(std::string_view text);
// The blank-separated words of `text`.
std::vector<std::string_view> words(std::string_view text);
// A whole word as a number; hexadecimal may carry 0x. Blanks around it are no part of it.
std::optional<unsigned long long> number(std::string_view text, int base);
// The first word of the file at `path` as a number (sysfs's "0x3f8\n", procfs's "888\t0").
std::optional<unsigned long long> first_number(const std::string& path, int base);
// The N of "<prefix>N", 0..255.
std::optional<int> numbered(std::string_view name, std::string_view prefix);

// A node that is only a link (sysfs class entries) still counts as present.
bool present(const std::string& path);

enum class Entries { all, directories };
// Names in a folder, sorted; nothing when it is missing.
std::vector<std::string> entries(const std::string& dir, Entries which = Entries::all);

// A device node's owner and mode as stat(2) follows it to its target.
struct Node {
  bool exists = false;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;  // the permission bits
};
Node node(const std::string& path);
// The permission bits as chmod takes them: "0660".
std::string mode_text(mode_t mode);

}  // namespace platform::host
