/*
 * Decodes, measures, cuts and encodes UTF-8, keeping no state between calls. decode_utf8 judges
 * the one character at the front of a text; for_each_character steps through a text with it, and
 * valid_utf8 gathers what that visits. The length and prefix functions bypass the decoder and only
 * tell continuation bytes from others, which is why they need well-formed input.
 */
#include "platform/console/utf8.hpp"

#include <algorithm>
#include <cstdint>

namespace platform {

Utf8Char decode_utf8(std::string_view text) {
  if (text.empty()) return {};
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return {Utf8Status::complete, 1, lead};
  std::size_t length = 0;
  char32_t code = 0;
  // The range of the second byte, narrowed where the lead alone allows forms that are overlong,
  // surrogates or beyond U+10FFFF; C0, C1 and F5-FF start nothing.
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Utf8Status::invalid, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return {Utf8Status::incomplete, text.size(), 0};
    const uint8_t b = byte(i);
    // Only the second byte has the narrowed range. The returned i counts the bytes that fitted
    // before this one, so E2 82 41 is invalid with length 2, and 41 is left to be decoded afresh.
    if (i == 1 ? (b < low || b > high) : (b & 0xC0u) != 0x80u) return {Utf8Status::invalid, i, 0};
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    code = (code << 6) | (b & 0x3Fu);
  }
  return {Utf8Status::complete, length, code};
}

bool is_utf8_lead(unsigned char byte) {
  return byte >= 0xC2 && byte <= 0xF4;
}

namespace {

bool is_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::size_t utf8_length(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation(c); }));
}

std::string_view utf8_prefix(std::string_view text, std::size_t count) {
  // The count goes down only at bytes that start a character, and the cut falls just before the
  // first one too many, so no character is split. A count of 0 gives an empty view.
  for (std::size_t at = 0; at < text.size(); ++at)
    if (!is_continuation(text[at]) && count-- == 0) return text.substr(0, at);
  return text;
}

void append_utf8(std::string& out, char32_t ch) {
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = U'\uFFFD';
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

void for_each_character(std::string_view text,
                        const std::function<void(char32_t code, std::string_view bytes)>& visit) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char ch = decode_utf8(text.substr(at));
    if (ch.status != Utf8Status::complete) {
      visit(U'\uFFFD', kReplacementUtf8);
      // Stepping by one byte, not by ch.length, gives a replacement for each byte: a cut-off E2 82
      // yields two.
      ++at;
      continue;
    }
    visit(ch.code, text.substr(at, ch.length));
    at += ch.length;
  }
}

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for_each_character(text, [&](char32_t, std::string_view bytes) { out += bytes; });
  return out;
}

}  // namespace platform
