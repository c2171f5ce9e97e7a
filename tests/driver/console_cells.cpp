// console_cells PICTURE COLS ROWS QUERY...: reads a QEMU screendump (binary PPM, P6) of a text
// console of COLS x ROWS cells and describes cells of it, for the host side of the driver
// tests. The cell size is the picture's size over the console's.
//   COL,ROW  one line "COL,ROW: COLOURS; glyph BITS": the cell's colours, most pixels first,
//            each as RRGGBB, the nearest of the 16 PC colours (or "other" when no channel of
//            one lies within 16) and its pixel count; BITS are the pixels that differ from the
//            cell's most frequent colour, row by row, as hex (the glyph's shape in any colour)
//   drawn    one line "drawn N: COL,ROW...": the cells holding a pixel that differs from the
//            picture's most frequent colour (all of them but the first 20 counted only)
// The first line of output is "picture WxH, cells CWxCH".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The header's numbers: whitespace and comments ("#" to the end of the line) between them.
bool header_number(std::istream& in, int& value) {
  for (;;) {
    const int c = in.peek();
    if (c == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      in.get();
    } else {
      break;
    }
  }
  return static_cast<bool>(in >> value);
}

bool read_ppm(const char* path, Picture& picture, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open";
    return false;
  }
  std::string magic(2, '\0');
  int maxval = 0;
  if (!in.read(magic.data(), 2) || magic != "P6" || !header_number(in, picture.width) ||
      !header_number(in, picture.height) || !header_number(in, maxval) || maxval != 255 ||
      picture.width <= 0 || picture.height <= 0) {
    error = "not a binary PPM with 8 bits a channel";
    return false;
  }
  in.get();  // the one whitespace byte before the pixels
  std::vector<unsigned char> bytes(static_cast<size_t>(picture.width) * picture.height * 3);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "fewer pixels than the header says";
    return false;
  }
  picture.pixels.resize(bytes.size() / 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] =
        uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  return true;
}

struct Named {
  const char* name;
  uint32_t rgb;
};

constexpr Named kPcColours[] = {
    {"black", 0x000000},     {"blue", 0x0000AA},         {"green", 0x00AA00},
    {"cyan", 0x00AAAA},      {"red", 0xAA0000},          {"magenta", 0xAA00AA},
    {"brown", 0xAA5500},     {"lightgray", 0xAAAAAA},    {"darkgray", 0x555555},
    {"lightblue", 0x5555FF}, {"lightgreen", 0x55FF55},   {"lightcyan", 0x55FFFF},
    {"lightred", 0xFF5555},  {"lightmagenta", 0xFF55FF}, {"yellow", 0xFFFF55},
    {"white", 0xFFFFFF},
};

// The VGA's DAC holds 6 bits a channel, so #AA comes back as #A8 and #55 as #57.
const char* colour_name(uint32_t rgb) {
  for (const Named& c : kPcColours) {
    bool near = true;
    for (int shift : {16, 8, 0})
      near = near && std::abs(static_cast<int>((rgb >> shift) & 0xFF) -
                              static_cast<int>((c.rgb >> shift) & 0xFF)) <= 16;
    if (near) return c.name;
  }
  return "other";
}

// Colours by pixel count, most first.
std::vector<std::pair<uint32_t, int>> colours(const Picture& p, int x0, int y0, int w, int h) {
  std::map<uint32_t, int> count;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      ++count[p.at(x, y)];
  std::vector<std::pair<uint32_t, int>> sorted(count.begin(), count.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return sorted;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "console_cells PICTURE COLS ROWS [COL,ROW|drawn...]\n");
    return 2;
  }
  Picture picture;
  std::string error;
  if (!read_ppm(argv[1], picture, error)) {
    std::fprintf(stderr, "console_cells: %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  const int cols = std::atoi(argv[2]);
  const int rows = std::atoi(argv[3]);
  if (cols <= 0 || rows <= 0 || picture.width % cols != 0 || picture.height % rows != 0) {
    std::fprintf(stderr, "console_cells: a %dx%d picture does not split into %sx%s cells\n",
                 picture.width, picture.height, argv[2], argv[3]);
    return 2;
  }
  const int cw = picture.width / cols;
  const int ch = picture.height / rows;
  std::printf("picture %dx%d, cells %dx%d\n", picture.width, picture.height, cw, ch);
  for (int i = 4; i < argc; ++i) {
    const std::string query = argv[i];
    if (query == "drawn") {
      const uint32_t screen = colours(picture, 0, 0, picture.width, picture.height)[0].first;
      std::string list;
      int drawn = 0;
      for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
          const auto cell = colours(picture, col * cw, row * ch, cw, ch);
          if (cell.size() == 1 && cell[0].first == screen) continue;
          if (++drawn > 20) continue;
          // Appended piece by piece: GCC 12 at -O2 warns falsely (-Wrestrict) on " " + string.
          list += ' ';
          list += std::to_string(col);
          list += ',';
          list += std::to_string(row);
        }
      std::printf("drawn %d:%s\n", drawn, list.c_str());
      continue;
    }
    int col = -1;
    int row = -1;
    if (std::sscanf(query.c_str(), "%d,%d", &col, &row) != 2 || col < 0 || col >= cols || row < 0 ||
        row >= rows) {
      std::fprintf(stderr, "console_cells: no cell %s on %dx%d\n", query.c_str(), cols, rows);
      return 2;
    }
    const auto cell = colours(picture, col * cw, row * ch, cw, ch);
    std::string line;
    for (const auto& [rgb, n] : cell) {
      char part[48];
      std::snprintf(part, sizeof part, "%s%06X %s %d", line.empty() ? "" : ", ", rgb,
                    colour_name(rgb), n);
      line += part;
    }
    // The glyph: one bit a pixel, four pixels a hex digit.
    std::string bits;
    int nibble = 0;
    int filled = 0;
    for (int y = row * ch; y < (row + 1) * ch; ++y)
      for (int x = col * cw; x < (col + 1) * cw; ++x) {
        nibble = nibble << 1 | (picture.at(x, y) != cell[0].first ? 1 : 0);
        if (++filled == 4) {
          bits += "0123456789abcdef"[nibble];
          nibble = filled = 0;
        }
      }
    if (filled > 0) bits += "0123456789abcdef"[nibble << (4 - filled)];
    std::printf("%d,%d: %s; glyph %s\n", col, row, line.c_str(), bits.c_str());
  }
  return 0;
}
