// Ein 4-Bit-Zähler mit Takt an Pin 1: jede steigende Flanke zählt eins weiter, von 15 wieder
// auf 0. Der Stand geht an die Statuspins 15 (1), 13 (2), 12 (4) und 10 (8); ein high an
// Pin 2 setzt ihn mit der nächsten Flanke auf 0.
//
//   portlupe --circuit counter.v      (jeder Takt an Pin 1 zählt; die Pins 10-15 zeigen es)
module counter (
    input  p01_takt,
    input  p02_reset,
    output p15_q1, p13_q2, p12_q4, p10_q8
);
  reg [3:0] stand = 4'd0;

  always @(posedge p01_takt)
    if (p02_reset) stand <= 4'd0;
    else stand <= stand + 4'd1;

  assign {p10_q8, p12_q4, p13_q2, p15_q1} = stand;
endmodule
