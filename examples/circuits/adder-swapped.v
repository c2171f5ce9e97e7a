// Der Addierer aus adder.v mit einem Verdrahtungsfehler zum Finden: zwei Summenbits sind
// vertauscht.
//
// A kommt an den Datenpins 2-5 (Bit 0 an Pin 2), B an 6-9. Pin 1 (Strobe) wählt die
// Rechenart: low addiert, high subtrahiert. Der Betrag des Ergebnisses geht binär an die
// Statuspins 15 (1), 13 (2), 12 (4), 10 (8) und 11 (16). Pin 14 ist offener Kollektor: die
// Schaltung zieht ihn auf low (Ausgang 0), wenn das Ergebnis null oder positiv ist, und
// lässt ihn für ein Minus los (Ausgang 1).
//
//   kordane --check --circuit adder-swapped.v   (die Diagnose nennt die zwei Pins)
module adder_swapped (
    input  p02_a0, p03_a1, p04_a2, p05_a3,
    input  p06_b0, p07_b1, p08_b2, p09_b3,
    input  p01_minus,
    output p15_s1, p13_s2, p12_s4, p10_s8, p11_s16,
    output p14_negativ
);
  wire [3:0] a = {p05_a3, p04_a2, p03_a1, p02_a0};
  wire [3:0] b = {p09_b3, p08_b2, p07_b1, p06_b0};

  // Fünf Bit und ein Vorzeichen: 15 + 15 = 30 und 0 - 15 = -15 passen beide.
  wire signed [5:0] r = p01_minus ? $signed({2'b00, a}) - $signed({2'b00, b})
                                  : $signed({2'b00, a}) + $signed({2'b00, b});
  wire negativ = r[5];
  wire [4:0] betrag = negativ ? -r[4:0] : r[4:0];

  // Der Fehler: die Drähte der 1 und der 2 kreuzen sich auf dem Weg zum Stecker.
  assign {p11_s16, p10_s8, p12_s4, p15_s1, p13_s2} = betrag;
  assign p14_negativ = negativ;  // 0 zieht die Leitung auf low: null oder plus
endmodule
