/*
 * Reads a map file and checks its form, leaving the meaning of each LINE word to the backend.
 * parse_pin_lines cuts the text into numbered lines, parse_line splits each into fields and enters
 * it by pin, and the caller's array is filled only if every pin was given exactly once.
 */
#include "platform/backends/lines/pin_map_file.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/host/host_files.hpp"
#include "platform/os/number.hpp"
#include "platform/os/quoted.hpp"
#include "platform/os/read_file.hpp"

namespace platform {

namespace {

// Carriage returns count as blanks, so files with CRLF line ends parse alike. The views point into
// `line` and are valid only as long as its text.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t\r", at)) != std::string_view::npos) {
    std::size_t end = line.find_first_of(" \t\r", at);
    if (end == std::string_view::npos) end = line.size();
    out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

// One `PIN LINE` line into `lines`; a pin's `line` says which line of the file gave it.
bool parse_line(std::string_view text, int number, std::string_view fix, MappedLines& lines,
                std::string& error) {
  // Without a `#`, find gives npos and substr keeps the whole line. Blank and pure comment lines
  // yield no fields and pass.
  const auto parts = fields(text.substr(0, text.find('#')));
  if (parts.empty()) return true;
  const auto pin = parse_number_in(parts[0], 1, kMapPins);
  if (!pin) {
    error =
        map_line_prefix(number) + in_quotes(parts[0]) + " ist kein Pin 1..17" + std::string(fix);
    return false;
  }
  if (parts.size() != 2) {
    error = map_line_prefix(number) +
            (parts.size() < 2 ? "die Leitung fehlt" : "mehr als PIN LEITUNG") + std::string(fix) +
            " (ein Kommentar beginnt mit #)";
    return false;
  }
  MappedLine& mapped = lines[*pin - 1];
  if (mapped.line != 0) {
    error = map_line_prefix(number) + "Pin " + std::to_string(*pin) + " steht schon in Zeile " +
            std::to_string(mapped.line) + " – jeden Pin 1..17 genau einmal";
    return false;
  }
  mapped = {std::string(parts[1]), number};
  return true;
}

}  // namespace

std::string map_line_prefix(int line) {
  return "Zeile " + std::to_string(line) + ": ";
}

bool parse_pin_lines(std::string_view text, std::string_view line_fix, MappedLines& lines,
                     std::string& error) {
  // Collected in a local, so a refusal leaves `lines` untouched.
  MappedLines parsed;
  int number = 0;
  while (!text.empty() || number == 0) {
    ++number;
    const std::size_t end = std::min(text.find('\n'), text.size());
    if (!parse_line(text.substr(0, end), number, line_fix, parsed, error)) return false;
    // The last line may lack its newline; removing more than is left would be undefined.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  for (int pin = 1; pin <= kMapPins; ++pin) {
    if (parsed[pin - 1].line == 0) {
      error = "Pin " + std::to_string(pin) + " fehlt – jeden Pin 1..17 genau einmal belegen";
      return false;
    }
  }
  lines = parsed;
  return true;
}

bool read_map_file(const std::string& path, std::string& text, std::string& problem) {
  const int err = read_file(path, text, host::kMaxSmallFile);
  if (err == 0) return true;
  problem = err == EFBIG ? std::string("größer als 1 MiB") : input_file_problem(err);
  return false;
}

}  // namespace platform
