/*
 * Builds the message for a terminal that is too small and breaks it to the columns there are.
 * Widths are counted in UTF-8 characters, not bytes, so an umlaut counts once and is not split by
 * a line break.
 */
#include "platform/terminal/size_notice.hpp"

#include <cstdio>

namespace platform {
namespace {

bool continues_character(char c) {
  // UTF-8 continuation bytes have the form 10xxxxxx: of the two bytes of ä, 0xC3 0xA4, only the
  // second matches.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int characters(const std::string& text) {
  int count = 0;
  for (char c : text)
    count += continues_character(c) ? 0 : 1;
  return count;
}

}  // namespace

std::string wrapped_to(const std::string& text, int width) {
  if (width < 1) width = 1;
  std::string out;
  int line = 0;  // characters on the current line
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(" \n", start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    const int length = characters(word);
    // The 1 is the blank before the word: after 5 characters, a word of 4 still fits a width of
    // 10, one of 5 does not.
    if (line > 0 && line + 1 + length > width) {
      out += '\n';
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    // A word wider than the line goes on over as many lines as it needs.
    for (std::size_t i = 0; i < word.size(); ++i) {
      // Tested before a character's first byte only; at width 4, "abcdefghij" becomes abcd, efgh,
      // ij.
      if (!continues_character(word[i]) && line == width) {
        out += '\n';
        line = 0;
      }
      out += word[i];
      line += continues_character(word[i]) ? 0 : 1;
    }
    if (end < text.size() && text[end] == '\n') {
      out += '\n';
      line = 0;
    }
    // Steps over the blank or newline; after the last word it passes the text's size, which ends
    // the loop.
    start = end + 1;
  }
  return out;
}

std::string size_notice(int needed_columns, int needed_rows, int columns, int rows) {
  char text[200];
  std::snprintf(text, sizeof text,
                "Das Terminal ist zu klein: nötig sind %d×%d Zeichen, es hat %d×%d.\n"
                "Fenster vergrößern oder mit Strg+C beenden.",
                needed_columns, needed_rows, columns, rows);
  return wrapped_to(text, columns);
}

}  // namespace platform
