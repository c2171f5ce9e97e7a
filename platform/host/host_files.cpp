/*
 * Reads small files, folders and node data, and takes numbers out of text. System errors are not
 * passed on as such: they show as a missing, false or shorter result. first_number goes through
 * read_text and words, while numbered strips a prefix and leaves the rest to number. The views
 * that trim and words return point into the caller's text, which must outlive them.
 */
#include "platform/host/host_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/os/number.hpp"
#include "platform/os/read_file.hpp"

namespace platform::host {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

}  // namespace

std::optional<std::string> read_text(const std::string& path) {
  std::string text;
  if (read_file(path, text, kMaxSmallFile) != 0) return std::nullopt;
  return text;
}

std::string_view trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while ((at = text.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
    size_t end = text.find_first_of(kBlanks, at);
    if (end == std::string_view::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

std::optional<unsigned long long> number(std::string_view text, int base) {
  return parse_number(trim(text), base);
}

std::optional<unsigned long long> first_number(const std::string& path, int base) {
  const auto text = read_text(path);
  if (!text) return std::nullopt;
  // The parts are views into text, so it has to stay alive until the first one is parsed.
  const auto parts = words(*text);
  if (parts.empty()) return std::nullopt;
  return parse_number(parts.front(), base);
}

std::optional<int> numbered(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  const auto n = number(name.substr(prefix.size()), 10);
  // The bound is checked before the cast, so a value too large for an int never reaches it.
  if (!n || *n > 255) return std::nullopt;
  return static_cast<int>(*n);
}

bool present(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> entries(const std::string& dir, Entries which) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // A failure to open or advance sets ec instead of throwing, and ends the loop with the names
  // found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind_ec;
    // The check follows links, so a link to a folder is kept; an entry whose kind cannot be read
    // is left out.
    if (which == Entries::directories && !it->is_directory(kind_ec)) continue;
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

Node node(const std::string& path) {
  Node n;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return n;
  n.exists = true;
  n.owner = st.st_uid;
  n.group = st.st_gid;
  // The mask drops the file type bits: a character device's 020660 becomes 0660.
  n.mode = st.st_mode & 07777;
  return n;
}

std::string mode_text(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

}  // namespace platform::host
