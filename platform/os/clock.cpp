/*
 * Both readings count from one start, kept in a function static, so setting the system time moves
 * neither.
 */
#include "platform/os/clock.hpp"

#include <chrono>

namespace platform {

uint64_t monotonic_us() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
}

uint64_t monotonic_ms() {
  // Rounds down: 1999 us give 1.
  return monotonic_us() / 1000;
}

}  // namespace platform
