#include "trainer/answer.hpp"

namespace mervolt {

uint8_t data_byte(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>(b << 4 | a);
}

int16_t control_value(int16_t operation) {
  return operation == kPlus ? 1 : 0;
}

int16_t units_reading(uint8_t status) {
  status ^= 0x80;  // Busy is inverted by the port
  return static_cast<uint8_t>(status >> 3);
}

int16_t sign_reading(uint8_t control) {
  return static_cast<uint8_t>(control >> 1) ^ 1;  // Auto Feed is inverted by the port
}

int16_t sign_glyph_x(int16_t sign) {
  return sign == kOne ? 25 : 29;
}

AnswerPicture circuit_picture(int16_t ZE, int16_t ZN) {
  AnswerPicture picture;
  if (ZN == kMinus || ZN == kOne) picture.sign = ZN;
  if (ZE >= 0 && ZE <= 9) picture.units = ZE;
  return picture;
}

Computed compute(uint8_t a, uint8_t b, int16_t operation) {
  Computed c{static_cast<int16_t>(operation == kMinus ? a - b : a + b), kPlus, 0};
  if (c.ZE < 0) {
    c.ZN = kMinus;
    c.ZE = static_cast<int16_t>(-c.ZE);
  }
  if (c.ZE >= 10) {
    c.ZE = static_cast<int16_t>(c.ZE - 10);
    c.ZN = kOne;
  }
  c.d = sign_glyph_x(c.ZN);
  return c;
}

AnswerPicture computed_picture(const Computed& c) {
  // A zero gets no sign, so whatever the circuit's answer put there stays.
  return {c.ZE != 0 || c.ZN == kOne ? c.ZN : kNothing, c.ZE};
}

}  // namespace mervolt
