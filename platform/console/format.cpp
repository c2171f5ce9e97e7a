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

// The arguments, read in order by the helpers below. A va_list handed to a function by value
// may not be read on by its owner afterwards, so they all share this copy.
class Arguments {
 public:
  explicit Arguments(va_list args) { va_copy(list_, args); }
  ~Arguments() { va_end(list_); }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  template <typename T>
  T next() {
    return va_arg(list_, T);
  }

 private:
  va_list list_;
};

// One conversion of the format, rebuilt for the C library without its length modifier: the
// argument is fetched and narrowed here, by the counts of 'h' and 'l' read.
struct Conversion {
  std::string spec = "%";  // flags, width and precision, '*' resolved
  int width = 0;           // for %c, which is formatted by hand
  int longs = 0, shorts = 0;
  char type = '\0';  // '\0': the format ended inside the conversion
};

// Width and precision; '*' takes them from the arguments, width first, as C does.
void read_width_and_precision(const char*& p, Arguments& args, Conversion& c) {
  if (*p == '*') {
    c.width = args.next<int>();
    ++p;
  }
  while (*p >= '0' && *p <= '9')
    c.width = c.width * 10 + (*p++ - '0');
  if (c.width < 0) {  // a negative width from the arguments left-justifies, as in C
    c.spec += '-';
    c.width = -c.width;
  }
  if (c.width > 0) c.spec += std::to_string(c.width);
  if (*p != '.') return;
  ++p;
  if (*p == '*') {
    // A negative precision taken from the arguments counts as none, as in C.
    const int precision = args.next<int>();
    if (precision >= 0) {
      c.spec += '.';
      c.spec += std::to_string(precision);
    }
    ++p;
  } else {
    c.spec += '.';
    while (*p >= '0' && *p <= '9')
      c.spec += *p++;
  }
}

// The conversion whose '%' stands just before `p`; leaves `p` after its type letter.
Conversion read_conversion(const char*& p, Arguments& args) {
  Conversion c;
  while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr)
    c.spec += *p++;
  read_width_and_precision(p, args, c);
  while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) {
    if (*p == 'h') ++c.shorts;
    if (*p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' || *p == 't') ++c.longs;
    ++p;
  }
  c.type = *p;
  if (c.type != '\0') ++p;
  return c;
}

// %d and %i. An int is 16 bits wide on the machine these programs were written for.
void append_signed(std::string& out, const Conversion& c, Arguments& args) {
  if (c.longs > 0) {
    append_conversion(
        out, c.spec + "lld",
        static_cast<long long>(c.longs > 1 ? args.next<long long>() : args.next<long>()));
    return;
  }
  int value = args.next<int>();
  value = c.shorts > 1 ? static_cast<int8_t>(value) : static_cast<int16_t>(value);
  append_conversion(out, c.spec + "d", value);
}

// %u, %o, %x and %X, narrowed as %d is.
void append_unsigned(std::string& out, const Conversion& c, Arguments& args) {
  const std::string suffix(1, c.type);
  if (c.longs > 0) {
    append_conversion(out, c.spec + "ll" + suffix,
                      static_cast<unsigned long long>(c.longs > 1 ? args.next<unsigned long long>()
                                                                  : args.next<unsigned long>()));
    return;
  }
  unsigned value = static_cast<unsigned>(args.next<int>());
  value &= c.shorts > 1 ? 0xFFu : 0xFFFFu;
  append_conversion(out, c.spec + suffix, value);
}

// %c by hand, so that a code 0 lands in the text as a NUL cell.
void append_char(std::string& out, const Conversion& c, Arguments& args) {
  const char code = static_cast<char>(static_cast<unsigned char>(args.next<int>()));
  const std::string padding(c.width > 1 ? static_cast<std::size_t>(c.width - 1) : 0, ' ');
  const bool left = c.spec.find('-') != std::string::npos;
  out += left ? code + padding : padding + code;
}

// One conversion's text; a type C does not know stays as written (length modifier dropped).
void append_converted(std::string& out, const Conversion& c, Arguments& args) {
  switch (c.type) {
    case 'd':
    case 'i':
      append_signed(out, c, args);
      break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      append_unsigned(out, c, args);
      break;
    case 'c':
      append_char(out, c, args);
      break;
    case 's': {
      const char* text = args.next<const char*>();
      const std::string converted = utf8_to_cp437(text != nullptr ? text : "(null)");
      append_conversion(out, c.spec + "s", converted.c_str());
      break;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      append_conversion(out, c.spec + c.type, args.next<double>());
      break;
    case 'p':
      append_conversion(out, c.spec + "p", args.next<void*>());
      break;
    case 'n':
      (void)args.next<void*>();  // never written through
      break;
    default:
      out += c.spec;
      out += c.type;
      break;
  }
}

}  // namespace

std::string vformat_cp437(const char* format, va_list list) {
  Arguments args(list);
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
    const Conversion conversion = read_conversion(p, args);
    if (conversion.type == '\0') break;  // a '%' cut off by the end of the format is dropped
    append_converted(out, conversion, args);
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
