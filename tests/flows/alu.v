// A 4-bit combinational ALU: add, subtract, and, xor, with a zero flag and
// a carry out of the addition.
module alu(input [3:0] a, input [3:0] b, input [1:0] op, output reg [3:0] y, output zero, output carry);
  wire [4:0] sum = a + b;
  assign carry = op == 0 && sum[4];
  always @*
    case (op)
      0: y = sum[3:0];
      1: y = a - b;
      2: y = a & b;
      default: y = a ^ b;
    endcase
  assign zero = y == 0;
endmodule
