// mervolt's board as a textbook draws a BCD adder, from the port table of tavrin-circuit(5):
// a 4-bit adder, and where its sum is above 9 a second one adds 6, its carry the tens. For a
// difference the larger operand goes first, so that the magnitude comes out. Inside the
// digits 0-9 it answers as every good board does; outside them as such a board does: twelve
// plus nine shows a one and a units digit of 11, which is no digit.
module board_textbook (
    input p02_a0, input p03_a1, input p04_a2, input p05_a3,
    input p06_b0, input p07_b1, input p08_b2, input p09_b3,
    input p01_minus,
    output p15_e1, output p13_e2, output p12_e4, output p10_e8,
    output p11_null,
    output p14_minus, output p17_ohne_zehner
);
  wire [3:0] a = {p05_a3, p04_a2, p03_a1, p02_a0};
  wire [3:0] b = {p09_b3, p08_b2, p07_b1, p06_b0};
  wire negative = p01_minus && a < b;
  wire [3:0] larger = negative ? b : a;
  wire [3:0] smaller = negative ? a : b;
  wire [4:0] binary = p01_minus ? {1'b0, larger - smaller} : a + b;
  wire tens = binary > 5'd9;
  wire [4:0] corrected = binary + 5'd6;
  wire [3:0] units = tens ? corrected[3:0] : binary[3:0];

  assign {p10_e8, p12_e4, p13_e2, p15_e1} = units;
  assign p11_null = 1'b0;
  assign p14_minus = !negative;
  assign p17_ohne_zehner = negative || tens;
endmodule
