// The 4-bit adder drawn in Logisim-evolution and exported one file per component, the files
// joined into one: gate components with their bubbles and widths as parameters, a full adder
// circuit of those gates, and the main circuit of four full adders.

//------------------------------------------------------------------ AND_GATE.v
module AND_GATE( input1, input2, result );
   parameter BubblesMask = 0;
   parameter NrOfBits = 1;

   input [NrOfBits-1:0] input1;
   input [NrOfBits-1:0] input2;
   output [NrOfBits-1:0] result;

   wire [NrOfBits-1:0] s_real_input1;
   wire [NrOfBits-1:0] s_real_input2;

   assign s_real_input1 = (BubblesMask[0] == 1'b0) ? input1 : ~input1;
   assign s_real_input2 = (BubblesMask[1] == 1'b0) ? input2 : ~input2;
   assign result = s_real_input1 & s_real_input2;
endmodule

//------------------------------------------------------------------ OR_GATE.v
module OR_GATE( input1, input2, result );
   parameter BubblesMask = 0;
   parameter NrOfBits = 1;

   input [NrOfBits-1:0] input1;
   input [NrOfBits-1:0] input2;
   output [NrOfBits-1:0] result;

   wire [NrOfBits-1:0] s_real_input1;
   wire [NrOfBits-1:0] s_real_input2;

   assign s_real_input1 = (BubblesMask[0] == 1'b0) ? input1 : ~input1;
   assign s_real_input2 = (BubblesMask[1] == 1'b0) ? input2 : ~input2;
   assign result = s_real_input1 | s_real_input2;
endmodule

//------------------------------------------------------------------ XOR_GATE_ONEHOT.v
module XOR_GATE_ONEHOT( input1, input2, result );
   parameter BubblesMask = 0;
   parameter NrOfBits = 1;

   input [NrOfBits-1:0] input1;
   input [NrOfBits-1:0] input2;
   output [NrOfBits-1:0] result;

   wire [NrOfBits-1:0] s_real_input1;
   wire [NrOfBits-1:0] s_real_input2;

   assign s_real_input1 = (BubblesMask[0] == 1'b0) ? input1 : ~input1;
   assign s_real_input2 = (BubblesMask[1] == 1'b0) ? input2 : ~input2;
   assign result = s_real_input1 ^ s_real_input2;
endmodule

//------------------------------------------------------------------ FullAdder.v
// The sum as (a XOR b) XOR cin, its second gate with both inputs inverted by bubbles, which
// cancel; the carry as a AND b OR (a XOR b) AND cin.
module FullAdder( a, b, cin, s, cout );
   input a;
   input b;
   input cin;
   output s;
   output cout;

   wire s_logisimNet0;
   wire s_logisimNet1;
   wire s_logisimNet2;

   XOR_GATE_ONEHOT #(.BubblesMask(2'b00), .NrOfBits(1))
      GATES_1 (.input1(a), .input2(b), .result(s_logisimNet0));
   XOR_GATE_ONEHOT #(.BubblesMask(2'b11), .NrOfBits(1))
      GATES_2 (.input1(s_logisimNet0), .input2(cin), .result(s));
   AND_GATE #(.BubblesMask(2'b00), .NrOfBits(1))
      GATES_3 (.input1(a), .input2(b), .result(s_logisimNet1));
   AND_GATE #(.BubblesMask(2'b00), .NrOfBits(1))
      GATES_4 (.input1(s_logisimNet0), .input2(cin), .result(s_logisimNet2));
   OR_GATE #(.BubblesMask(2'b00), .NrOfBits(1))
      GATES_5 (.input1(s_logisimNet1), .input2(s_logisimNet2), .result(cout));
endmodule

//------------------------------------------------------------------ main.v
module main( p02_a0, p03_a1, p04_a2, p05_a3, p06_b0, p07_b1, p08_b2, p09_b3,
             p15_s1, p13_s2, p12_s4, p10_s8, p11_s16 );
   input p02_a0;
   input p03_a1;
   input p04_a2;
   input p05_a3;
   input p06_b0;
   input p07_b1;
   input p08_b2;
   input p09_b3;
   output p15_s1;
   output p13_s2;
   output p12_s4;
   output p10_s8;
   output p11_s16;

   wire s_logisimNet0;
   wire s_logisimNet1;
   wire s_logisimNet2;

   FullAdder FullAdder_1 (.a(p02_a0), .b(p06_b0), .cin(1'b0), .s(p15_s1),
                          .cout(s_logisimNet0));
   FullAdder FullAdder_2 (.a(p03_a1), .b(p07_b1), .cin(s_logisimNet0), .s(p13_s2),
                          .cout(s_logisimNet1));
   FullAdder FullAdder_3 (.a(p04_a2), .b(p08_b2), .cin(s_logisimNet1), .s(p12_s4),
                          .cout(s_logisimNet2));
   FullAdder FullAdder_4 (.a(p05_a3), .b(p09_b3), .cin(s_logisimNet2), .s(p10_s8),
                          .cout(p11_s16));
endmodule
