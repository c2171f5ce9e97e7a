// The 4-bit adder drawn in Digital and exported as one file: its parts as DIG_ modules first,
// the circuit last. The splitters of the drawing are the concatenations of the top module.
module DIG_Add
#(
    parameter Bits = 1
)
(
    input [(Bits-1):0] a,
    input [(Bits-1):0] b,
    input c_i,
    output [(Bits - 1):0] s,
    output c_o
);
   wire [Bits:0] temp;

   assign temp = a + b + c_i;
   assign s = temp [(Bits-1):0];
   assign c_o = temp[Bits];
endmodule


module adder4 (
  input p02_a0,
  input p03_a1,
  input p04_a2,
  input p05_a3,
  input p06_b0,
  input p07_b1,
  input p08_b2,
  input p09_b3,
  output p15_s1,
  output p13_s2,
  output p12_s4,
  output p10_s8,
  output p11_s16
);
  wire [3:0] s0;
  wire [3:0] s1;
  wire [3:0] s2;
  assign s0[0] = p02_a0;
  assign s0[1] = p03_a1;
  assign s0[2] = p04_a2;
  assign s0[3] = p05_a3;
  assign s1[0] = p06_b0;
  assign s1[1] = p07_b1;
  assign s1[2] = p08_b2;
  assign s1[3] = p09_b3;
  DIG_Add #(
    .Bits(4)
  )
  DIG_Add_i0 (
    .a( s0 ),
    .b( s1 ),
    .c_i( 1'b0 ),
    .s( s2 ),
    .c_o( p11_s16 )
  );
  assign p15_s1 = s2[0];
  assign p13_s2 = s2[1];
  assign p12_s4 = s2[2];
  assign p10_s8 = s2[3];
endmodule
