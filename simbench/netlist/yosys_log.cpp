#include "simbench/netlist/yosys_log.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t\r\f\v";

// The lines of `text`, one at a time, without their "\n".
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  bool next(std::string_view& line) {
    if (rest_.empty()) return false;
    const auto end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return true;
  }

 private:
  std::string_view rest_;
};

// Blanks at the front of `text` dropped.
std::string_view after_blanks(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  return text;
}

// The word at the end of `line` after the words of `pattern`, blanks before each: the name in
// " Top module: \adder". "#" in the pattern stands for a whole number. The name may be of any
// length.
std::optional<std::string_view> name_after(std::string_view line,
                                           std::initializer_list<std::string_view> pattern) {
  for (std::string_view word : pattern) {
    line = after_blanks(line);
    if (word == "#") {
      int number = 0;
      const auto [end, failed] = std::from_chars(line.data(), line.data() + line.size(), number);
      if (failed != std::errc{}) return std::nullopt;
      line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    } else if (line.starts_with(word)) {
      line.remove_prefix(word.size());
    } else {
      return std::nullopt;
    }
  }
  line = after_blanks(line);
  const std::string_view name = line.substr(0, line.find_first_of(kBlanks));
  if (name.empty()) return std::nullopt;
  return name;
}

// A module's name as the log of `hierarchy` writes it: "\adder", "$abstract\adder".
std::string module_in_log(std::string_view word) {
  if (const auto slash = word.rfind('\\'); slash != std::string_view::npos)
    word.remove_prefix(slash + 1);
  return std::string(word);
}

}  // namespace

std::string first_error_line(std::string_view errors) {
  Lines lines(errors);
  std::string_view line;
  std::string_view first;
  while (lines.next(line)) {
    if (line.find("ERROR") != std::string_view::npos) return std::string(line);
    if (first.empty() && !line.empty()) first = line;
  }
  return std::string(first);
}

std::string rival_tops(std::string_view log) {
  std::vector<std::string> defined;
  std::vector<std::string> taken;
  std::string top;
  Lines lines(log);
  std::string_view line;
  while (lines.next(line)) {
    if (const auto name = name_after(line, {"root", "of", "#", "design", "levels:"}))
      defined.push_back(module_in_log(*name));
    else if (const auto name = name_after(line, {"Top", "module:"}))
      top = module_in_log(*name);
    else if (const auto name = name_after(line, {"Used", "module:"}))
      taken.push_back(module_in_log(*name));
  }
  std::string rivals;
  for (const std::string& module : defined)
    if (module != top && std::find(taken.begin(), taken.end(), module) == taken.end())
      rivals += ", " + module;
  return rivals.empty() ? "" : top + rivals;
}

}  // namespace platform
