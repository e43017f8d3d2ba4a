// A two-level hierarchy, the submodule first in the file: two registered
// full adders make a 2-bit accumulator of a, with a carry out.
module addbit(input clk, input a, input c, output reg s = 0, output co);
  assign co = a & s | c & (a ^ s);
  always @(posedge clk) s <= a ^ s ^ c;
endmodule

module hier(input clk, input [1:0] a, output [1:0] s, output c);
  wire c0;
  addbit low(.clk(clk), .a(a[0]), .c(1'b0), .s(s[0]), .co(c0));
  addbit high(.clk(clk), .a(a[1]), .c(c0), .s(s[1]), .co(c));
endmodule
