// A 4-bit shift register with an asynchronous reset and a serial output.
module shiftreg(input clk, input arst, input d, output reg [3:0] s, output so);
  assign so = s[3] ^ s[0];
  always @(posedge clk or posedge arst)
    if (arst) s <= 4'b0000;
    else s <= {s[2:0], d};
endmodule
