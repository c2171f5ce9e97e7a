// What --record and --record-timescale ask of the recording, as the command line reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class RecordFormat { vcd, csv };
enum class RecordTimescale { ms, us };

// The format a file name asks for by its extension (.vcd, .csv), or nothing.
std::optional<RecordFormat> record_format_for(std::string_view path);
// "1ms", "ms", "1us", "us" (also with a blank before the unit), or nothing.
std::optional<RecordTimescale> parse_record_timescale(std::string_view text);

struct RecordOptions {
  RecordFormat format = RecordFormat::vcd;
  RecordTimescale timescale = RecordTimescale::ms;  // VCD only; CSV always has microseconds
  std::string version;                              // "$version": program name and version
  std::string date;                                 // "$date"; empty: the local time now
};

}  // namespace platform
