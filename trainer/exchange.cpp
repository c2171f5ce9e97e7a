// The exchange with the adder/subtractor: A and B go out as one byte with the operation on
// Strobe, the answer comes back on status bits 3-7 and its sign on Auto Feed; then the answer
// the trainer computes itself is drawn over the circuit's.
#include "trainer/answer.hpp"
#include "trainer/mervolt.hpp"

namespace mervolt {
namespace {

// Both answers are drawn by this one function, so the circuit's and the computed one show
// alike in the same places.
void draw_answer(platform::Console& con, const AnswerPicture& picture) {
  if (picture.sign != kNothing) vzeichen(con, picture.sign, sign_glyph_x(picture.sign), 10);
  zahlen(con, picture.units, 31, 10);  // redraws the equals glyph even without a digit
}

}  // namespace

void senden(Trainer& t, uint8_t a, uint8_t b) {
  t.ZS = data_byte(a, b);
  const auto base = static_cast<uint16_t>(t.port);
  t.bus.outport(base, static_cast<uint16_t>(t.ZS));  // the high byte, 0, goes to the status
  const int16_t control = control_value(t.ZV);
  t.bus.outport(static_cast<uint16_t>(base + 2), static_cast<uint16_t>(control));
  t.con.gotoxy(4, 18);
  t.con.printf("A:%x  B:%x  ZAB:%x  VZ:%x  PORT:%x", a, b, t.ZS, control, t.port);
  t.con.getch();
}

void holen(Trainer& t) {
  const auto base = static_cast<uint16_t>(t.port);
  t.ZE = units_reading(static_cast<uint8_t>(t.bus.inport(static_cast<uint16_t>(base + 1))));
  t.ZN = sign_reading(static_cast<uint8_t>(t.bus.inport(static_cast<uint16_t>(base + 2))));
  draw_answer(t.con, circuit_picture(t.ZE, t.ZN));
  t.con.delay(100);
}

void holsim(Trainer& t, uint8_t a, uint8_t b) {
  const Computed computed = compute(a, b, t.ZV);
  t.ZE = computed.ZE;
  t.ZN = computed.ZN;
  t.d = computed.d;
  draw_answer(t.con, computed_picture(computed));
}

}  // namespace mervolt
