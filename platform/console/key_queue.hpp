// The keys typed and not yet read, held as the PC's keyboard buffer held them: room for 15
// keys, an extended key (0 and its scan code) taking one place, as one entry of that buffer
// held both. A key that finds the queue full is dropped whole, and a key read makes room for
// the next. The first key dropped rings the bell; those dropped after it ring none until the
// program has read every key that was waiting, which ends the burst. So a paste of many keys
// gives one bell and does not keep a program busy long after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

namespace platform {

class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Key codes as they arrive, an extended key as 0 and its scan code (which may come in a
  // later call). Returns true when this call dropped the first key of a burst: the caller
  // rings the bell.
  [[nodiscard]] bool add(std::span<const uint8_t> codes);
  // The next key code, as getch reads it; the queue must not be empty.
  uint8_t take();

  bool empty() const { return codes_.empty(); }
  // Key codes waiting, an extended key's two counted apart (as getch reads them).
  std::size_t size() const { return codes_.size(); }

 private:
  // What the next code added is: a key of its own, or the scan code of the 0 before it.
  enum class Next { key, scan_kept, scan_dropped };

  std::deque<uint8_t> codes_;
  std::size_t keys_ = 0;        // keys with their first code still waiting
  bool scan_of_taken_ = false;  // the next code taken ends the extended key already begun
  Next next_ = Next::key;
  bool dropping_ = false;  // a burst has rung the bell; the queue has not run dry since
};

}  // namespace platform
