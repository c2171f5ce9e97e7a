/*
 * Maps command-line text to the recording's enums, case-sensitively, with nullopt for whatever
 * does not match.
 */
#include "platform/recorder/record_options.hpp"

namespace platform {

std::optional<RecordFormat> record_format_for(std::string_view path) {
  if (path.ends_with(".vcd")) return RecordFormat::vcd;
  if (path.ends_with(".csv")) return RecordFormat::csv;
  return std::nullopt;
}

std::optional<RecordTimescale> parse_record_timescale(std::string_view text) {
  // "1 us" loses the 1, then the blank; "10us" leaves "0us" and is refused.
  if (text.starts_with("1")) text.remove_prefix(1);
  if (text.starts_with(" ")) text.remove_prefix(1);
  if (text == "ms") return RecordTimescale::ms;
  if (text == "us") return RecordTimescale::us;
  return std::nullopt;
}

}  // namespace platform
