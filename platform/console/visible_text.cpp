/*
 * Walks a text one decoded character at a time and rebuilds it, spelling out control characters
 * and replacing what does not decode.
 */
#include "platform/console/visible_text.hpp"

#include <cstdio>

#include "platform/console/utf8.hpp"

namespace platform {
namespace {

bool is_control(char32_t code) {
  return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

void append_escape(std::string& out, char32_t code) {
  switch (code) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      char escape[8];
      std::snprintf(escape, sizeof escape, code < 0x80 ? "\\x%02x" : "\\u%04x",
                    static_cast<unsigned>(code));
      out += escape;
    }
  }
}

}  // namespace

std::string visible_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Utf8Char ch = decode_utf8(text);
    if (ch.status != Utf8Status::complete)
      append_utf8(out, U'\uFFFD');
    else if (is_control(ch.code))
      append_escape(out, ch.code);
    else
      out.append(text.substr(0, ch.length));
    // For a broken sequence the length covers all of it, so E2 82 at the end gives one U+FFFD, not
    // two. As text is not empty here, the length is at least 1 and the loop ends.
    text.remove_prefix(ch.length);
  }
  return out;
}

}  // namespace platform
