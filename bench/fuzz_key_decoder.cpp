// libFuzzer target for the key decoder (make fuzz): whatever bytes a terminal sends, decoding
// makes progress, never reads past its input, gives only whole extended keys, and reads a
// sequence held back for more input as it would have read it whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/console/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const bool idle : {false, true}) {
    const platform::DecodedKeys decoded = platform::decode_keys(input, idle);
    if (decoded.consumed > size) std::abort();
    // Once the terminal has gone quiet, nothing is held back.
    if (idle && decoded.consumed != size) std::abort();
    for (std::size_t i = 0; i < decoded.keys.size(); ++i) {
      if (decoded.keys[i] != 0) continue;
      if (i + 1 >= decoded.keys.size() || decoded.keys[i + 1] == 0) std::abort();
      ++i;
    }
  }
  // What is held back for more input gives, once the terminal is idle, the same keys as
  // decoding everything idle: waiting never changes how a sequence is read.
  const platform::DecodedKeys waiting = platform::decode_keys(input, false);
  if (!waiting.interrupt) {
    std::vector<uint8_t> keys = waiting.keys;
    const platform::DecodedKeys rest = platform::decode_keys(input.substr(waiting.consumed), true);
    keys.insert(keys.end(), rest.keys.begin(), rest.keys.end());
    if (keys != platform::decode_keys(input, true).keys) std::abort();
  }
  return 0;
}
