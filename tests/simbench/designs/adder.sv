// The adder/subtractor of examples/circuits/adder.v written in SystemVerilog: A at pins 2-5,
// B at 6-9, pin 1 high subtracts; the magnitude at 15, 13, 12, 10, 11 and the sign at 14.
module adder_sv (
    input  logic p02_a0, p03_a1, p04_a2, p05_a3,
    input  logic p06_b0, p07_b1, p08_b2, p09_b3,
    input  logic p01_minus,
    output logic p15_s1, p13_s2, p12_s4, p10_s8, p11_s16,
    output logic p14_negativ
);
  logic signed [5:0] result;
  logic [4:0] magnitude;

  always_comb begin
    result = p01_minus ? 6'($signed({2'b00, p05_a3, p04_a2, p03_a1, p02_a0}) -
                            $signed({2'b00, p09_b3, p08_b2, p07_b1, p06_b0}))
                       : 6'({2'b00, p05_a3, p04_a2, p03_a1, p02_a0} +
                            {2'b00, p09_b3, p08_b2, p07_b1, p06_b0});
    magnitude = result[5] ? 5'(-result) : result[4:0];
    {p11_s16, p10_s8, p12_s4, p13_s2, p15_s1} = magnitude;
    p14_negativ = result[5];
  end
endmodule
