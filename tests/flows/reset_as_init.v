// krevin's registers as Yosys reads them once the active-low reset has been
// given: flip-flops that start from their reset values, for the proof of
// flow_check.sh (techmap of the $adff cells of krevin's Verilog).
(* techmap_celltype = "$adff" *)
module reset_as_init(CLK, ARST, D, Q);
  parameter WIDTH = 1;
  parameter CLK_POLARITY = 1'b1;
  parameter ARST_POLARITY = 1'b1;
  parameter [WIDTH-1:0] ARST_VALUE = 0;
  input CLK, ARST;
  input [WIDTH-1:0] D;
  output [WIDTH-1:0] Q;
  reg [WIDTH-1:0] q = ARST_VALUE;
  always @(posedge CLK) q <= D;
  assign Q = q;
endmodule
