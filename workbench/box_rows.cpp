/*
 * Builds the rows of a box as strings and prints rows from the console's current cursor onward.
 */
#include "workbench/box_rows.hpp"

namespace platform {
namespace {

// Takes a string because a box character is several bytes long in UTF-8.
std::string repeated(const char* piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += piece;
  return out;
}

}  // namespace

void write_box_rows(Console& con, const std::vector<std::string>& rows) {
  // With i + 1 an empty list skips the loop; size() - 1 would wrap to a huge count.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i)
    con.cprintf("%s", rows[i].c_str());
  if (!rows.empty()) con.printf("%s", rows.back().c_str());
}

std::string box_top(int inner) {
  return "╔" + repeated("═", inner) + "╗";
}
std::string box_empty(int inner) {
  return "║" + std::string(static_cast<std::size_t>(inner), ' ') + "║";
}
std::string box_bottom(int inner) {
  return "╚" + repeated("═", inner) + "╝";
}

}  // namespace platform
