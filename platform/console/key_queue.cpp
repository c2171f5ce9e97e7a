/*
 * Sorts arriving codes by a state that outlives each call, so a 0 ending one call decides what
 * becomes of the next call's first code. Adding and taking share one key count. It sets when keys
 * are dropped and when the bell may ring again.
 */
#include "platform/console/key_queue.hpp"

#include "platform/console/keys.hpp"

namespace platform {

bool KeyQueue::add(std::span<const uint8_t> codes) {
  bool ring = false;
  for (const uint8_t code : codes) {
    switch (next_) {
      case Next::scan_kept:
        codes_.push_back(code);
        next_ = Next::key;
        continue;
      case Next::scan_dropped:
        next_ = Next::key;
        continue;
      case Next::key:
        break;
    }
    const bool extended = code == keys::kExtended;
    if (keys_ >= kCapacity) {
      ring = ring || !dropping_;
      dropping_ = true;
      if (extended) next_ = Next::scan_dropped;
      continue;
    }
    codes_.push_back(code);
    ++keys_;
    if (extended) next_ = Next::scan_kept;
  }
  return ring;
}

uint8_t KeyQueue::take() {
  const uint8_t code = codes_.front();
  codes_.pop_front();
  // This code left the count together with its 0, so keys_ stays as it is.
  if (scan_of_taken_) {
    scan_of_taken_ = false;
    return code;
  }
  // Taking a key's first code frees its place, as reading it emptied the buffer's entry.
  --keys_;
  scan_of_taken_ = code == keys::kExtended;
  if (keys_ == 0) dropping_ = false;
  return code;
}

}  // namespace platform
