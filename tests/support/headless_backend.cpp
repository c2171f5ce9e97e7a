/*
 * Plays scripted keys into the console's queue against a virtual clock. The typing methods fill
 * one script kept in order of time, and deliver_due moves what is due from its front whenever the
 * console polls, waits or pauses. Only waiting and pausing move the clock, so a run gives the same
 * times on every machine.
 */
#include "tests/support/headless_backend.hpp"

#include <algorithm>

#include "platform/console/keys.hpp"

namespace platform {

void HeadlessBackend::add_to_script(std::string_view keys, bool one_by_one) {
  // Never earlier than the last key in the script, since deliver_due looks only at the front.
  const uint64_t at = script_.empty() ? now_ms_ : std::max(now_ms_, script_.back().at_ms);
  for (char c : keys)
    script_.push_back({at, static_cast<uint8_t>(c), one_by_one});
}

void HeadlessBackend::type(std::string_view keys) {
  add_to_script(keys, false);
}

void HeadlessBackend::type_one_by_one(std::string_view keys) {
  add_to_script(keys, true);
}

void HeadlessBackend::type_extended(uint8_t scan_code) {
  // The length is given because a string_view made from "\0" alone would be empty.
  type(std::string_view("\0", 1));
  const char code = static_cast<char>(scan_code);
  type(std::string_view(&code, 1));
}

void HeadlessBackend::type_at(uint64_t at_ms, std::string_view keys) {
  for (char c : keys)
    script_.push_back({at_ms, static_cast<uint8_t>(c)});
  // Stable, so keys due at the same time keep the order they were typed in.
  std::stable_sort(script_.begin(), script_.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.at_ms < b.at_ms; });
}

void HeadlessBackend::set_time_of_day(int hour, int minute, int second, int hundredths) {
  const uint64_t of_day =
      ((static_cast<uint64_t>(hour) * 60 + minute) * 60 + second) * 1000 + hundredths * 10;
  // This may wrap below zero, and time_of_day wraps it back: at 5000 ms, setting 00:00:02 stores
  // 2000 - 5000, and adding 5000 gives 2000 again.
  day_start_ms_ = of_day - now_ms_ % (24ull * 3600 * 1000);
}

void HeadlessBackend::deliver_due(KeyQueue& keys) {
  std::vector<uint8_t> due;
  while (!script_.empty() && script_.front().at_ms <= now_ms_) {
    if (!script_.front().one_by_one) {
      due.push_back(script_.front().code);
      script_.pop_front();
      continue;
    }
    // A key typed one by one waits until nothing is left to read, then comes on its own.
    if (!due.empty() || !keys.empty()) break;
    due.push_back(script_.front().code);
    script_.pop_front();
    if (due.back() == keys::kExtended && !script_.empty() && script_.front().one_by_one) {
      due.push_back(script_.front().code);
      script_.pop_front();
    }
    break;
  }
  if (keys.add(due)) bell();
}

void HeadlessBackend::poll_keys(KeyQueue& keys) {
  deliver_due(keys);
}

void HeadlessBackend::wait_for_key(KeyQueue& keys) {
  while (keys.empty()) {
    if (script_.empty()) throw InputExhausted();
    // Jumps straight to the next key's time, but never backwards.
    now_ms_ = std::max(now_ms_, script_.front().at_ms);
    deliver_due(keys);
  }
}

void HeadlessBackend::pause(KeyQueue& keys, int ms) {
  // Checked before the pause is noted, so the pause that ends a run is not in pauses_.
  if (end_when_script_runs_out_ && script_.empty() && keys.empty()) throw InputExhausted();
  pauses_.push_back(ms);
  now_ms_ += static_cast<uint64_t>(std::max(ms, 0));
  deliver_due(keys);
}

TimeOfDay HeadlessBackend::time_of_day() {
  const uint64_t ms = (day_start_ms_ + now_ms_) % (24ull * 3600 * 1000);
  return TimeOfDay{static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

}  // namespace platform
