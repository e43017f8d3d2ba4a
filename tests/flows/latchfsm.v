// A state machine that counts the ones of x modulo 3, and a level-sensitive
// latch that holds x while the data signal hold is low and follows it while
// hold is high.
module latchfsm(input clk, input x, input hold, output reg [1:0] st = 0, output y, output z);
  reg held;
  always @*
    if (hold) held = x;
  assign y = held & (st == 2);
  assign z = held ^ x;
  always @(posedge clk)
    case (st)
      0: st <= x ? 1 : 0;
      1: st <= x ? 2 : 1;
      default: st <= x ? 0 : 2;
    endcase
endmodule
