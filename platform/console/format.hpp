// printf-style formatting with the conversions of a 16-bit C compiler: "%x" of a negative
// 16-bit value gives its two's complement in four digits (fff0), "%c" of 0 gives a NUL byte.
// Literal text and "%s" arguments are UTF-8 and come out as code page 437 bytes.
#pragma once

#include <cstdarg>
#include <string>

namespace platform {

std::string vformat_cp437(const char* format, va_list args);
std::string format_cp437(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
