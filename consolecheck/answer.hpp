// kordane's exchange as plain values: what goes to the port for an equation, how the words
// read back become the sign and the number on row 13, and the answer the program computes.
// The screen and the whole-circuit check both use these, so the check judges exactly what the
// student sees.
#pragma once

#include <cstdint>

namespace kordane {

// The data register's byte: B in the high nibble, A in the low one.
int16_t data_byte(int16_t a, int16_t b);
// The control register's value: bit 0 (Strobe) 1 for the key '+', every other bit 0.
int16_t control_value(int16_t operation_key);

// The circuit's sign from the whole word read at port + 2 (the control register and the byte
// above it), shifted arithmetically: 0 means plus, so only a word of 2 or 3 is plus.
int16_t sign_code(uint16_t control_word);
// What row 13 shows for a sign code: "+" for 0, "-" for anything else.
const char* sign_text(int16_t sign_code);
// The circuit's 5-bit answer from the word read at port + 1: status bits 3-7, Busy turned back
// into its level on pin 11; the mask drops whatever the high byte brought along.
int16_t answer_value(uint16_t status_word);

// The computed answer: A + B when the operation is not 0, else A - B, from the values as they
// stand (a key that failed its test is still its code).
int16_t computed_answer(int16_t a, int16_t operation, int16_t b);

}  // namespace kordane
