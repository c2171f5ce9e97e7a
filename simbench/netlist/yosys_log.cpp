#include "simbench/netlist/yosys_log.hpp"

#include <algorithm>
#include <cctype>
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

// A module's name as the log of `hierarchy` writes it: "\adder", "$abstract\adder", and a
// part made for its parameters, "$paramod\DIG_Add\Bits=s32'1" or, with long parameters,
// "$paramod$<sha1>\DIG_Add": the name runs from the first backslash to the one before the
// first parameter.
std::string module_in_log(std::string_view word) {
  if (word.starts_with("$abstract")) word.remove_prefix(std::string_view("$abstract").size());
  if (word.starts_with("$paramod")) {
    if (const auto equals = word.find('='); equals != std::string_view::npos)
      word = word.substr(0, word.rfind('\\', equals));
  }
  if (const auto slash = word.find('\\'); slash != std::string_view::npos)
    word.remove_prefix(slash + 1);
  return std::string(word);
}

bool is_name_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// Where the word `word` ends in `line`, standing alone, or npos.
std::size_t after_word(std::string_view line, std::string_view word) {
  for (auto at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
    const auto end = at + word.size();
    if ((at == 0 || !is_name_character(line[at - 1])) &&
        (end == line.size() || !is_name_character(line[end])))
      return end;
  }
  return std::string_view::npos;
}

// A port with two packed ranges, "input [3:0][1:0] x" or "output logic [1:0] [7:0] y".
bool declares_packed_array_port(std::string_view line) {
  for (std::string_view direction : {"input", "output", "inout"}) {
    const auto end = after_word(line, direction);
    if (end == std::string_view::npos) continue;
    for (auto close = line.find(']', end); close != std::string_view::npos;
         close = line.find(']', close + 1))
      if (after_blanks(line.substr(close + 1)).starts_with('[')) return true;
  }
  return false;
}

// What the language has and this Yosys cannot read, with what to write instead.
struct UnreadableForm {
  bool (*found)(std::string_view line);
  std::string_view remedy;
};

constexpr std::string_view kLeaveOut = "die Zeile weglassen";

constexpr UnreadableForm kUnreadableForms[] = {
    {declares_packed_array_port, "einzelne Vektoren statt gepackter zweidimensionaler Ports"},
    {[](std::string_view line) {
       line = after_blanks(line);
       return line.starts_with("`begin_keywords") || line.starts_with("`end_keywords");
     },
     kLeaveOut},
    {[](std::string_view line) {
       line = after_blanks(line);
       return after_word(line, "timeunit") == std::string_view("timeunit").size() ||
              after_word(line, "timeprecision") == std::string_view("timeprecision").size();
     },
     kLeaveOut},
};

}  // namespace

int error_line_number(std::string_view error_line, std::string_view design) {
  if (!error_line.starts_with(design) || !error_line.substr(design.size()).starts_with(':'))
    return 0;
  error_line.remove_prefix(design.size() + 1);
  int number = 0;
  const auto [end, failed] =
      std::from_chars(error_line.data(), error_line.data() + error_line.size(), number);
  if (failed != std::errc{} || number <= 0 ||
      !error_line.substr(static_cast<std::size_t>(end - error_line.data())).starts_with(": "))
    return 0;
  return number;
}

std::string_view nth_line(std::string_view text, int number) {
  Lines lines(text);
  std::string_view line;
  for (int at = 1; lines.next(line); ++at)
    if (at == number) return line;
  return {};
}

std::string_view unreadable_form_remedy(std::string_view line) {
  for (const UnreadableForm& form : kUnreadableForms)
    if (form.found(line)) return form.remedy;
  return {};
}

std::string version_in(std::string_view version_output) {
  const auto name = name_after(version_output.substr(0, version_output.find('\n')), {"Yosys"});
  return name ? "Yosys " + std::string(*name) : "Yosys";
}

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

std::vector<std::string> conflicting_drivers(std::string_view errors) {
  constexpr std::string_view kWarning = "Warning: multiple conflicting drivers for ";
  std::vector<std::string> nets;
  Lines lines(errors);
  std::string_view line;
  while (lines.next(line)) {
    if (!line.starts_with(kWarning)) continue;
    std::string_view net = line.substr(kWarning.size());
    if (net.ends_with(':')) net.remove_suffix(1);
    // "module.\name": the module's name, then the net's with Yosys's mark of a user's name.
    if (const auto dot = net.find('.'); dot != std::string_view::npos) net.remove_prefix(dot + 1);
    if (net.starts_with('\\')) net.remove_prefix(1);
    if (!net.empty()) nets.emplace_back(net);
  }
  return nets;
}

}  // namespace platform
