// mervolt's exchange as plain values: what goes to the port, how the reading back becomes the
// picture in the answer area, and the picture of the answer the trainer computes. The screen
// and the whole-circuit check both use these, so the check judges exactly what the student
// sees.
#pragma once

#include <cstdint>

namespace mervolt {

// The sign codes of the glyphs, also the operation's codes (ZV): minus and plus.
inline constexpr int16_t kMinus = 0;
inline constexpr int16_t kOne = 1;
inline constexpr int16_t kPlus = 2;

// The data register's byte: A in the low nibble, B in the high one.
uint8_t data_byte(uint8_t a, uint8_t b);
// The control register's value: bit 0 (Strobe) 1 for plus (sign code 2), every other bit 0.
int16_t control_value(int16_t operation);

// ZE from the status byte: bits 3-7 as a number, Busy turned back into its level (0-31).
int16_t units_reading(uint8_t status);
// ZN from the control byte: bits 1-7, Auto Feed turned back into its level (0-127).
int16_t sign_reading(uint8_t control);

// What stands in the answer area: a glyph in the sign place (columns 29-31) and a digit in
// the units place (columns 35-37), each kNothing where nothing is drawn.
inline constexpr int16_t kNothing = -1;
struct AnswerPicture {
  int16_t sign = kNothing;   // the sign code drawn: 0 minus, 1 the tens' one, 2 plus
  int16_t units = kNothing;  // the units digit, 0-9
  bool operator==(const AnswerPicture&) const = default;
};

// The x handed to vzeichen for a sign code: the one is drawn as a digit, 4 columns right of
// its x, so it lands in the sign place too.
int16_t sign_glyph_x(int16_t sign);

// The circuit's answer: a minus for sign code 0, the one for 1, nothing for any other; the
// units digit for a reading of 0-9, nothing for 10-31.
AnswerPicture circuit_picture(int16_t ZE, int16_t ZN);

// The computed answer's values: the units digit, the sign code and the x of the sign glyph.
struct Computed {
  int16_t ZE;
  int16_t ZN;
  int16_t d;
};
Computed compute(uint8_t a, uint8_t b, int16_t operation);
// Its picture: a zero below ten gets no sign glyph.
AnswerPicture computed_picture(const Computed& computed);

}  // namespace mervolt
