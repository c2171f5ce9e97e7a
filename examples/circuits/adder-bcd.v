// Der Addierer, den mervolt erwartet: die Einer als BCD-Ziffer, die Zehner und das Minus an
// Steuerleitungen.
//
// Eingänge wie beim 4-Bit-Addierer (adder.v): A an den Pins 2-5, B an 6-9, Pin 1 low
// addiert, high subtrahiert. Die Einerstelle des Betrags geht an 15 (1), 13 (2), 12 (4) und
// 10 (8); Pin 11 bleibt low. Pin 14 und 17 sind offener Kollektor (Ausgang 0 zieht auf low):
// 14 für ein Minus; bei keinem Minus und einem Betrag unter 10 wird 17 gezogen. mervolt
// zeichnet daraus das Minus, die Zehner-Eins oder kein Zeichen.
//
//   mervolt --check --circuit adder-bcd.v
module adder_bcd (
    input  p02_a0, p03_a1, p04_a2, p05_a3,
    input  p06_b0, p07_b1, p08_b2, p09_b3,
    input  p01_minus,
    output p15_e1, p13_e2, p12_e4, p10_e8, p11_null,
    output p14_minus, p17_ohne_zehner
);
  wire [3:0] a = {p05_a3, p04_a2, p03_a1, p02_a0};
  wire [3:0] b = {p09_b3, p08_b2, p07_b1, p06_b0};

  wire signed [5:0] r = p01_minus ? $signed({2'b00, a}) - $signed({2'b00, b})
                                  : $signed({2'b00, a}) + $signed({2'b00, b});
  wire negativ = r[5];
  wire [4:0] betrag = negativ ? -r[4:0] : r[4:0];
  // Die Einer ohne Division, die in Gattern groß würde: der Betrag ist höchstens 30.
  wire [4:0] einer = betrag >= 5'd30 ? betrag - 5'd30
                   : betrag >= 5'd20 ? betrag - 5'd20
                   : betrag >= 5'd10 ? betrag - 5'd10
                   : betrag;

  assign {p10_e8, p12_e4, p13_e2, p15_e1} = einer[3:0];
  assign p11_null = 1'b0;
  assign p14_minus = !negativ;                            // 0: Minus
  assign p17_ohne_zehner = !(!negativ && betrag < 10);    // 0: weder Minus noch Zehner
endmodule
