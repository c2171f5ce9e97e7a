// The same 4-bit adder from one part used twice with different widths: bit 0 alone, then
// bits 1-3 with the carry of bit 0.
module split_adder (
    input  p02_a0, p03_a1, p04_a2, p05_a3,
    input  p06_b0, p07_b1, p08_b2, p09_b3,
    output p15_s1, p13_s2, p12_s4, p10_s8, p11_s16
);
  wire carry;
  ripple #(.N(1)) low (.x(p02_a0), .y(p06_b0), .cin(1'b0), .sum(p15_s1), .cout(carry));
  ripple #(.N(3)) high (
      .x({p05_a3, p04_a2, p03_a1}),
      .y({p09_b3, p08_b2, p07_b1}),
      .cin(carry),
      .sum({p10_s8, p12_s4, p13_s2}),
      .cout(p11_s16));
endmodule

module ripple #(parameter N = 2) (
    input  [N-1:0] x, y,
    input  cin,
    output [N-1:0] sum,
    output cout
);
  assign {cout, sum} = x + y + cin;
endmodule
