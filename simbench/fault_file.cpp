#include "simbench/fault_file.hpp"

#include <cerrno>
#include <string_view>

#include "platform/console/visible_text.hpp"
#include "platform/os/read_file.hpp"

namespace platform {
namespace {

// Far more than any exercise: a name that reaches a device or a huge file is refused, not read
// forever.
constexpr std::size_t kMaxBytes = 64 * 1024;

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool refuse(const std::string& path, const std::string& why, std::string& error) {
  error = "--fault @";
  error.append(visible_text(path)).append(": ").append(why);
  return false;
}

}  // namespace

bool read_fault_file(const std::string& path, std::vector<FaultLine>& faults, std::string& error) {
  std::string text;
  // A FIFO or /dev/stdin is refused too: an exercise's faults are a file the teacher hands out,
  // and an empty pipe would pass for an empty list.
  if (const int err = read_file(path, text, kMaxBytes); err == EFBIG) {
    return refuse(path, "größer als 64 KiB, keine Fehlerliste", error);
  } else if (err != 0) {
    return refuse(path, input_file_problem(err), error);
  }
  std::vector<FaultLine> read;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(start, end - start);
    ++number;
    line = trimmed(line.substr(0, line.find('#')));
    if (!line.empty()) read.push_back({number, std::string(line)});
    start = end + 1;
  }
  faults = std::move(read);
  return true;
}

}  // namespace platform
