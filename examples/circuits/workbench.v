// Der Addierer der Werkbank tavrin (Menüpunkt 6), so verdrahtet, dass die Pinbelegung und
// die Umkehrungen beim Start ihn lesen.
//
// A kommt an den Datenpins 6-9 (Bit 0 an Pin 6), B an 2-5; Pin 1 low addiert, high
// subtrahiert. Vom Betrag gehen die Einer e und die Zehner z hinaus, dazu das Vorzeichen:
//   Pin 10 = 1 bei einem Minus      Pin 11 = Einer-Bit 0, umgekehrt
//   Pin 12 = Einer-Bit 1            Pin 13 = Einer-Bit 2
//   Pin 14 = Einer-Bit 3 (offener Kollektor: 0 zieht auf low)
//   Pin 15 = 1, wenn keine Zehner da sind
//
//   tavrin --circuit workbench.v      (dann 6, und 7 + 5 zeigt 12)
module workbench (
    input  p06_a0, p07_a1, p08_a2, p09_a3,
    input  p02_b0, p03_b1, p04_b2, p05_b3,
    input  p01_minus,
    output p10_minus, p11_e1_n, p12_e2, p13_e4, p14_e8, p15_zehner_n
);
  wire [3:0] a = {p09_a3, p08_a2, p07_a1, p06_a0};
  wire [3:0] b = {p05_b3, p04_b2, p03_b1, p02_b0};

  wire signed [5:0] r = p01_minus ? $signed({2'b00, a}) - $signed({2'b00, b})
                                  : $signed({2'b00, a}) + $signed({2'b00, b});
  wire negativ = r[5];
  wire [4:0] betrag = negativ ? -r[4:0] : r[4:0];
  // Die Einer ohne Division, die in Gattern groß würde: der Betrag ist höchstens 30.
  wire [4:0] einer = betrag >= 5'd30 ? betrag - 5'd30
                   : betrag >= 5'd20 ? betrag - 5'd20
                   : betrag >= 5'd10 ? betrag - 5'd10
                   : betrag;

  assign p10_minus = negativ;
  assign p11_e1_n = !einer[0];
  assign p12_e2 = einer[1];
  assign p13_e4 = einer[2];
  assign p14_e8 = einer[3];
  assign p15_zehner_n = betrag < 5'd10;
endmodule
