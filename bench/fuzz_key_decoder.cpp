// libFuzzer target for the key decoder (make fuzz): whatever bytes a terminal sends, decoding
// makes progress, never reads past its input, and gives only whole extended keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.hpp"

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
  return 0;
}
