// Two flip-flops clocked by the XOR of their own outputs and pin 2: an edge on pin 2 toggles
// the first, which changes the clock for the second, which changes it back for the first, and
// so on for ever. The bench refuses it when the design is read.
module clock_loop (
    input  p02_a,
    output p10_q1,
    output p11_q2
);
  reg q1 = 0, q2 = 0;
  wire clock = p02_a ^ q1 ^ q2;
  always @(posedge clock) q1 <= ~q1;
  always @(negedge clock) q2 <= ~q2;
  assign p10_q1 = q1;
  assign p11_q2 = q2;
endmodule
