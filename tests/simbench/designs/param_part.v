// A 4-bit adder whose top instantiates one parameterised part: A at pins 2-5, B at 6-9, the
// sum at 15 (1), 13 (2), 12 (4), 10 (8) and its carry at 11 (16).
module adder_top (
    input  p02_a0, p03_a1, p04_a2, p05_a3,
    input  p06_b0, p07_b1, p08_b2, p09_b3,
    output p15_s1, p13_s2, p12_s4, p10_s8, p11_s16
);
  adder #(.WIDTH(4)) sum (
      .a({p05_a3, p04_a2, p03_a1, p02_a0}),
      .b({p09_b3, p08_b2, p07_b1, p06_b0}),
      .total({p11_s16, p10_s8, p12_s4, p13_s2, p15_s1}));
endmodule

module adder #(parameter WIDTH = 8) (
    input  [WIDTH-1:0] a, b,
    output [WIDTH:0] total
);
  assign total = a + b;
endmodule
