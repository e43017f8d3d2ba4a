// Registers with each kind of asynchronous control: an active-low reset with
// an enable, a set and a clear, a load of a data signal.
// krevin takes each control at the clock edge (the flow check reads them so).
module asyncregs(input clk, input rst_n, input set, input clr, input en, input ld, input [1:0] d,
                 output reg [1:0] a, output reg b, output reg c, output y);
  assign y = a[0] ^ b ^ c;
  always @(posedge clk or negedge rst_n)
    if (!rst_n) a <= 2'b10;
    else if (en) a <= d;
  always @(posedge clk or posedge set or posedge clr)
    if (clr) b <= 1'b0;
    else if (set) b <= 1'b1;
    else b <= d[0];
  always @(posedge clk or posedge ld)
    if (ld) c <= d[1];
    else c <= ~c;
endmodule
