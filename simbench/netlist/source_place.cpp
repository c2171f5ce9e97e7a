/*
 * Cuts the file and line out of a src attribute; text that does not fit yields an empty place, and
 * the message then stands alone.
 */
#include "simbench/netlist/source_place.hpp"

#include <cctype>

#include "platform/console/visible_text.hpp"

namespace platform {

std::string source_place(std::string_view source) {
  const std::string_view first = source.substr(0, source.find('|'));
  // The file's name may hold a colon itself; the line follows the last one.
  const std::size_t colon = first.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return "";
  const std::string_view position = first.substr(colon + 1);
  std::size_t digits = 0;
  // Stops at the first other character, so "12.3-12.20" gives 12. The cast matters because isdigit
  // is undefined for negative char values.
  while (digits < position.size() && std::isdigit(static_cast<unsigned char>(position[digits])))
    ++digits;
  if (digits == 0) return "";
  return visible_text(first.substr(0, colon)) + ", Zeile " +
         std::string(position.substr(0, digits));
}

std::string at_source_place(std::string_view source, const std::string& message) {
  const std::string place = source_place(source);
  return place.empty() ? message : place + ": " + message;
}

}  // namespace platform
