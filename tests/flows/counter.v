// A 4-bit counter with enable and synchronous reset; wrap is high on the
// step that takes it from 15 back to 0.
module counter(input clk, input rst, input en, output reg [3:0] q = 0, output wrap);
  assign wrap = en && !rst && q == 4'hf;
  always @(posedge clk)
    if (rst) q <= 0;
    else if (en) q <= q + 1;
endmodule
