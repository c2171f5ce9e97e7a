/*
 * Pure bit arithmetic between key values and port words; nothing here touches a port.
 */
#include "consolecheck/answer.hpp"

namespace kordane {

// A 5 and B 3 give 0x35.
int16_t data_byte(int16_t a, int16_t b) {
  return static_cast<int16_t>(b << 4 | a);
}

int16_t control_value(int16_t operation_key) {
  return operation_key == '+' ? 1 : 0;
}

int16_t sign_code(uint16_t control_word) {
  auto code = static_cast<int16_t>(control_word);
  // Word 2 becomes 1, then 0: plus. Word 0 becomes 1: minus.
  code = static_cast<int16_t>(code >> 1);  // arithmetic: bit 15 stays
  return static_cast<int16_t>(code ^ 1);
}

const char* sign_text(int16_t sign_code) {
  return sign_code == 0 ? "+" : "-";
}

int16_t answer_value(uint16_t status_word) {
  auto value = static_cast<int16_t>(status_word);
  // Status 0x78 becomes 0xF8, then 31.
  value = static_cast<int16_t>(value ^ 0x80);
  value = static_cast<int16_t>(value >> 3);
  return static_cast<int16_t>(value & 0x1F);
}

int16_t computed_answer(int16_t a, int16_t operation, int16_t b) {
  return static_cast<int16_t>(operation != 0 ? a + b : a - b);
}

}  // namespace kordane
