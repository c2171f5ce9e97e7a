// The map files of the backends that put the DB-25 signal pins on lines of their own (gpio,
// firmata): a `PIN LINE` line for each pin 1..17, `#` starting a comment. What a LINE word
// names is the backend's to say; the file's form and its refusals are one for all.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kMapPins = 17;  // DB-25 signal pins 1..17

// The LINE word a map file gives a pin, and the file's line that gives it.
struct MappedLine {
  std::string word;
  int line = 0;
};
// Index pin-1.
using MappedLines = std::array<MappedLine, kMapPins>;

// "Zeile 3: ", as a refusal of a map file's line starts.
std::string map_line_prefix(int line);

// The map file's text; false with `error` one German line naming the line number and the fix,
// `line_fix` being what a refusal of a line's form ends with (" – jede Zeile: PIN LEITUNG,
// z. B. '2 17'").
bool parse_pin_lines(std::string_view text, std::string_view line_fix, MappedLines& lines,
                     std::string& error);

// The text of the map file at `path`, at most the small file limit; false with `problem` what
// stands in the way, in German words ("keine gewöhnliche Datei", "größer als 1 MiB").
bool read_map_file(const std::string& path, std::string& text, std::string& problem);

}  // namespace platform
