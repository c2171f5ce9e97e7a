#include "platform/terminal/wide_text.hpp"

#include <string_view>

namespace platform {
namespace {

// Box characters that continue to the right, and the line that continues them.
char32_t right_continuation(char32_t glyph) {
  static const std::u32string_view kDouble = U"═╔╚╠╦╩╬╒╘╞╤╧╪";
  static const std::u32string_view kSingle = U"─┌└├┬┴┼╓╙╟╥╨╫";
  static const std::u32string_view kBlocks = U"█▓▒░▄▀";
  if (kDouble.find(glyph) != std::u32string_view::npos) return U'═';
  if (kSingle.find(glyph) != std::u32string_view::npos) return U'─';
  if (kBlocks.find(glyph) != std::u32string_view::npos) return glyph;
  return U' ';
}

// The Linux console: TERM=linux and its variants (linux-16color, linux-m, ...), and the con*
// entries that name its screen sizes.
bool is_linux_console(std::string_view term) {
  return term == "linux" || term.starts_with("linux-") || term.starts_with("con");
}

}  // namespace

std::optional<WideText> parse_wide_text(std::string_view name) {
  if (name == "fullwidth") return WideText::fullwidth;
  if (name == "spaced") return WideText::spaced;
  return std::nullopt;
}

WideText wide_text_for(std::string_view term, std::optional<WideText> asked) {
  if (asked) return *asked;
  return is_linux_console(term) ? WideText::spaced : WideText::fullwidth;
}

std::array<char32_t, 2> wide_cell(char32_t glyph, WideText form) {
  const bool printable_ascii = glyph > U' ' && glyph < 0x7F;
  if (printable_ascii && form == WideText::fullwidth) return {glyph - U'!' + 0xFF01, 0};
  if (printable_ascii) return {glyph, U' '};
  return {glyph, right_continuation(glyph)};
}

}  // namespace platform
