// The console adder check: A, the operation and B as single keys, sent to the circuit; its
// sign and answer printed beside the typed equation on row 13, the computed answer below the
// prompts, and the port monitor to end on. Everything goes through printf, so the white on
// blue of the cleared screen stays under the text.
#include <cstdint>

#include "consolecheck/answer.hpp"
#include "consolecheck/kordane.hpp"
#include "platform/console/colors.hpp"
#include "portmonitor/port_monitor.hpp"

namespace kordane {
namespace {

using platform::colors::kBlue;
using platform::colors::kWhite;

// The three prompts are equally long, so each one covers the one before it at (1, 1).
constexpr const char* kPromptA = "Geben Sie Zahl A ein von 0 bis 9";
constexpr const char* kPromptV = "Geben Sie + oder - ein          ";
constexpr const char* kPromptB = "Geben Sie Zahl B ein von 0 bis 9";

bool is_digit_key(int16_t key) {
  return key >= '0' && key <= '9';
}

// Shows a prompt at (1, 1) and takes one key with the cursor back at its start.
int16_t ask(Check& k, const char* prompt) {
  k.con.gotoxy(1, 1);
  k.con.printf("%s", prompt);
  k.con.gotoxy(1, 1);
  return static_cast<int16_t>(k.con.getch());
}

// Reads A, the operation and B, echoing them on row 13; false as soon as a key fails its
// test, leaving that key's code and everything after it as it stands.
bool read_equation(Check& k) {
  k.ZA = ask(k, kPromptA);
  if (!is_digit_key(k.ZA)) return false;
  k.con.gotoxy(35, 13);
  k.ZA = static_cast<int16_t>(k.ZA - '0');
  k.con.printf("%d", k.ZA);

  k.ZV = ask(k, kPromptV);
  if (k.ZV != '+' && k.ZV != '-') return false;
  k.con.gotoxy(36, 13);
  k.con.printf("%c", k.ZV);

  k.ZB = ask(k, kPromptB);
  if (!is_digit_key(k.ZB)) return false;
  k.con.gotoxy(37, 13);
  k.ZB = static_cast<int16_t>(k.ZB - '0');
  k.con.printf("%d=", k.ZB);
  k.con.gotoxy(1, 1);
  return true;
}

// A in the low nibble and B in the high one to the data register, the operation to control
// bit 0 with the other control bits 0.
void send(Check& k) {
  k.ZSAB = data_byte(k.ZA, k.ZB);
  k.bus.outport(static_cast<uint16_t>(k.port), static_cast<uint16_t>(k.ZSAB));
  k.ZV = control_value(k.ZV);
  k.bus.outport(static_cast<uint16_t>(k.port + 2), static_cast<uint16_t>(k.ZV));
  k.con.gotoxy(20, 4);
  k.con.printf("A:%x   B:%x  ZSAB:%x  VZ:%x  PORT:%x", k.ZA, k.ZB, k.ZSAB, k.ZV, k.port);
  k.con.gotoxy(1, 1);
}

// The sign is read as the whole word at port + 2, so the byte above the control register
// counts too.
void read_sign(Check& k) {
  k.con.delay(1000);
  k.ZINVZ = sign_code(k.bus.inport(static_cast<uint16_t>(k.port + 2)));
  k.con.gotoxy(39, 13);
  k.con.printf("%s", sign_text(k.ZINVZ));
  k.con.gotoxy(1, 1);
}

void read_answer(Check& k) {
  k.con.delay(100);
  k.ZIN = answer_value(k.bus.inport(static_cast<uint16_t>(k.port + 1)));
  k.con.gotoxy(40, 13);
  k.con.printf("%d", k.ZIN);
  k.con.gotoxy(1, 1);
}

}  // namespace

void holsim(Check& k) {
  k.ZE = computed_answer(k.ZA, k.ZV, k.ZB);
  k.con.gotoxy(25, 10);
  k.con.printf("Die richtige Antwort ist:%d", k.ZE);
  k.con.getch();
}

int run(Check& k) {
  k.con.textmode(platform::BW80);
  k.con.textcolor(kWhite);
  k.con.textbackground(kBlue);
  k.con.clrscr();
  k.port = static_cast<int16_t>(k.bus.peek(0x0040, 0x0008));

  // A key that fails its test skips the port entirely: the computed answer then comes from
  // the values as they stand.
  if (read_equation(k)) {
    send(k);
    read_sign(k);
    read_answer(k);
  }

  holsim(k);
  k.con.gotoxy(1, 1);
  k.con.getch();
  portmonitor::portmode(k.con, k.bus, k.port, portmonitor::Form::full);
  return 0;
}

}  // namespace kordane
