// SPDX-License-Identifier: MIT
// A counter stepping by 3 on each rising edge of a 10 ns clock, for 300
// cycles. Run with +reset, a reset that ends at 22 ns holds it at 0 and it is
// x until then; without, it starts at 0.
`timescale 1ns/1ps
module tb;
  reg clk = 0;
  reg rst;
  reg [6:0] q;
  always #5 clk = ~clk;
  always @(posedge clk) if (rst) q <= 0; else q <= q + 3;
  initial begin
    rst = $test$plusargs("reset");
    if (!rst) q = 0;
    $dumpfile("counter.vcd");
    $dumpvars(0, tb);
    #22 rst = 0;
    #3000 $finish;
  end
endmodule
