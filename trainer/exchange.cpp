// The exchange with the adder/subtractor: A and B go out as one byte with the operation on
// Strobe, the answer comes back on status bits 3-7 and its sign on Auto Feed; then the answer
// the trainer computes itself is drawn over the circuit's.
#include "trainer/mervolt.hpp"

namespace mervolt {

void senden(Trainer& t, uint8_t a, uint8_t b) {
  // A in the low nibble, B in the high one.
  const auto byte = static_cast<uint8_t>(b << 4 | a);
  t.ZS = byte;
  const auto base = static_cast<uint16_t>(t.port);
  t.bus.outport(base, static_cast<uint16_t>(t.ZS));  // the high byte, 0, goes to the status
  const int16_t control = t.ZV == 2 ? 1 : 0;
  t.bus.outport(static_cast<uint16_t>(base + 2), static_cast<uint16_t>(control));
  t.con.gotoxy(4, 18);
  t.con.printf("A:%x  B:%x  ZAB:%x  VZ:%x  PORT:%x", a, b, t.ZS, control, t.port);
  t.con.getch();
}

void holen(Trainer& t) {
  const auto base = static_cast<uint16_t>(t.port);
  auto status = static_cast<uint8_t>(t.bus.inport(static_cast<uint16_t>(base + 1)));
  status ^= 0x80;  // Busy is inverted by the port
  t.ZE = static_cast<uint8_t>(status >> 3);
  zahlen(t.con, t.ZE, 31, 10);  // 10-31 draw no units digit

  const auto control = static_cast<uint8_t>(t.bus.inport(static_cast<uint16_t>(base + 2)));
  t.ZN = static_cast<uint8_t>(control >> 1) ^ 1;  // Auto Feed is inverted by the port
  if (t.ZN == 0) {
    vzeichen(t.con, 0, 29, 10);
  } else if (t.ZN == 1) {
    vzeichen(t.con, 1, 25, 10);  // the one in the sign's columns
  }
  t.con.delay(100);
}

void holsim(Trainer& t, uint8_t a, uint8_t b) {
  t.d = 29;
  t.ZE = static_cast<int16_t>(t.ZV == 0 ? a - b : a + b);
  if (t.ZE < 0) {
    t.ZN = 0;
    t.ZE = static_cast<int16_t>(-t.ZE);
  } else {
    t.ZN = 2;
  }
  if (t.ZE >= 10) {
    t.ZE = static_cast<int16_t>(t.ZE - 10);
    t.ZN = 1;
    t.d = 25;
  }
  // A zero gets no sign, so whatever the circuit's answer put there stays.
  if (t.ZE != 0 || t.ZN == 1) vzeichen(t.con, t.ZN, t.d, 10);
  zahlen(t.con, t.ZE, 31, 10);
}

}  // namespace mervolt
