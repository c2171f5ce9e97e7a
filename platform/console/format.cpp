#include "platform/console/format.hpp"

#include <cstdio>
#include <cstring>

#include "platform/console/cp437.hpp"

namespace platform {
namespace {

// One conversion done by the C library, with the argument already fetched and narrowed.
template <typename T>
void append_conversion(std::string& out, const std::string& spec, T value) {
  int length = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (length <= 0) return;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), spec.c_str(), value);
  text.resize(static_cast<std::size_t>(length));
  out += text;
}

}  // namespace

std::string vformat_cp437(const char* format, va_list args) {
  std::string out;
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      const char* start = p;
      while (*p != '\0' && *p != '%')
        ++p;
      out += utf8_to_cp437(std::string_view(start, static_cast<std::size_t>(p - start)));
      continue;
    }
    ++p;  // past '%'
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    // Rebuild the conversion without its length modifier; '*' widths are resolved here.
    std::string spec = "%";
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr)
      spec += *p++;
    int width = 0;
    if (*p == '*') {
      width = va_arg(args, int);
      ++p;
    }
    while (*p >= '0' && *p <= '9')
      width = width * 10 + (*p++ - '0');
    if (width < 0) {
      spec += '-';
      width = -width;
    }
    if (width > 0) spec += std::to_string(width);
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        // A negative precision taken from the arguments counts as none, as in C.
        const int precision = va_arg(args, int);
        if (precision >= 0) {
          spec += '.';
          spec += std::to_string(precision);
        }
        ++p;
      } else {
        spec += '.';
        while (*p >= '0' && *p <= '9')
          spec += *p++;
      }
    }
    int longs = 0, shorts = 0;
    while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) {
      if (*p == 'h') ++shorts;
      if (*p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' || *p == 't') ++longs;
      ++p;
    }
    const char conversion = *p;
    if (conversion == '\0') break;
    ++p;
    switch (conversion) {
      case 'd':
      case 'i': {
        if (longs > 0) {
          append_conversion(
              out, spec + "lld",
              static_cast<long long>(longs > 1 ? va_arg(args, long long) : va_arg(args, long)));
        } else {
          // An int is 16 bits wide on the machine these programs were written for.
          int value = va_arg(args, int);
          value = shorts > 1 ? static_cast<int8_t>(value) : static_cast<int16_t>(value);
          append_conversion(out, spec + "d", value);
        }
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        const std::string suffix(1, conversion);
        if (longs > 0) {
          append_conversion(
              out, spec + "ll" + suffix,
              static_cast<unsigned long long>(longs > 1 ? va_arg(args, unsigned long long)
                                                        : va_arg(args, unsigned long)));
        } else {
          // An int is 16 bits wide on the machine these programs were written for.
          unsigned value = static_cast<unsigned>(va_arg(args, int));
          value &= shorts > 1 ? 0xFFu : 0xFFFFu;
          append_conversion(out, spec + suffix, value);
        }
        break;
      }
      case 'c': {
        // Formatted by hand so that a code 0 lands in the text as a NUL cell.
        const char code = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
        const std::string padding(width > 1 ? static_cast<std::size_t>(width - 1) : 0, ' ');
        const bool left = spec.find('-') != std::string::npos;
        out += left ? code + padding : padding + code;
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        const std::string converted = utf8_to_cp437(text != nullptr ? text : "(null)");
        append_conversion(out, spec + "s", converted.c_str());
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        append_conversion(out, spec + conversion, va_arg(args, double));
        break;
      case 'p':
        append_conversion(out, spec + "p", va_arg(args, void*));
        break;
      case 'n':
        (void)va_arg(args, void*);  // never written through
        break;
      default:
        out += spec;
        out += conversion;
        break;
    }
  }
  return out;
}

std::string format_cp437(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = vformat_cp437(format, args);
  va_end(args);
  return out;
}

}  // namespace platform
