// mervolt's board as the port table of tavrin-circuit(5) describes it, and nothing else: the
// inputs of kordane's adder, the units digit in BCD on 15, 13, 12, 10, pin 11 held low, pin 14
// pulled low for a negative result and pin 17 for one of 0 to 9.
module board_from_table (
    input p02_a0, input p03_a1, input p04_a2, input p05_a3,
    input p06_b0, input p07_b1, input p08_b2, input p09_b3,
    input p01_minus,
    output reg p15_e1, output reg p13_e2, output reg p12_e4, output reg p10_e8,
    output p11_null,
    output reg p14_minus, output reg p17_ohne_zehner
);
  reg [4:0] magnitude;
  reg [3:0] units;
  reg negative;
  always @* begin
    negative = 1'b0;
    if (!p01_minus) begin
      magnitude = {p05_a3, p04_a2, p03_a1, p02_a0} + {p09_b3, p08_b2, p07_b1, p06_b0};
    end else if ({p05_a3, p04_a2, p03_a1, p02_a0} >= {p09_b3, p08_b2, p07_b1, p06_b0}) begin
      magnitude = {p05_a3, p04_a2, p03_a1, p02_a0} - {p09_b3, p08_b2, p07_b1, p06_b0};
    end else begin
      magnitude = {p09_b3, p08_b2, p07_b1, p06_b0} - {p05_a3, p04_a2, p03_a1, p02_a0};
      negative = 1'b1;
    end
    if (magnitude >= 5'd20) units = magnitude - 5'd20;
    else if (magnitude >= 5'd10) units = magnitude - 5'd10;
    else units = magnitude[3:0];
    {p10_e8, p12_e4, p13_e2, p15_e1} = units;
    p14_minus = !negative;
    p17_ohne_zehner = !(!negative && magnitude < 5'd10);
  end
  assign p11_null = 1'b0;
endmodule
