// Yosys's flip-flops with an asynchronous set, reset or load as krevin reads
// them: the control is sampled at the clock edge like the data (the reset
// before the set, either before the load's data, all before the enable).
// Latches with a set or reset become plain latches that are also open while
// the set or reset is active, so that they keep its value once it ends, as
// the latch does (async2sync's model of such a latch takes back the value
// held before). flow_check.sh maps the registers of the BLIF with this file
// before its proofs against krevin's Verilog. A cell's letters are read from
// the end of its name: "$_DFFE_PN1P_" holds "P", "1", "N", "P", "_" in its
// last bytes.
(* techmap_celltype = "$_DFF_NN0_ $_DFF_NN1_ $_DFF_NP0_ $_DFF_NP1_ $_DFF_PN0_ $_DFF_PN1_ $_DFF_PP0_ $_DFF_PP1_" *)
module dff_reset_as_sync(C, R, D, Q);
  parameter _TECHMAP_CELLTYPE_ = "";
  localparam [7:0] c = _TECHMAP_CELLTYPE_[31:24], r = _TECHMAP_CELLTYPE_[23:16], v = _TECHMAP_CELLTYPE_[15:8];
  input C, R, D;
  output Q;
  \$sdff #(.WIDTH(1), .CLK_POLARITY(c == "P"), .SRST_POLARITY(r == "P"), .SRST_VALUE(v == "1"))
    _TECHMAP_REPLACE_ (.CLK(C), .SRST(R), .D(D), .Q(Q));
endmodule

(* techmap_celltype = "$_DFFE_NN0N_ $_DFFE_NN0P_ $_DFFE_NN1N_ $_DFFE_NN1P_ $_DFFE_NP0N_ $_DFFE_NP0P_ $_DFFE_NP1N_ $_DFFE_NP1P_ $_DFFE_PN0N_ $_DFFE_PN0P_ $_DFFE_PN1N_ $_DFFE_PN1P_ $_DFFE_PP0N_ $_DFFE_PP0P_ $_DFFE_PP1N_ $_DFFE_PP1P_" *)
module dffe_reset_as_sync(C, R, E, D, Q);
  parameter _TECHMAP_CELLTYPE_ = "";
  localparam [7:0] c = _TECHMAP_CELLTYPE_[39:32], r = _TECHMAP_CELLTYPE_[31:24], v = _TECHMAP_CELLTYPE_[23:16],
                   e = _TECHMAP_CELLTYPE_[15:8];
  input C, R, E, D;
  output Q;
  \$sdffe #(.WIDTH(1), .CLK_POLARITY(c == "P"), .SRST_POLARITY(r == "P"), .SRST_VALUE(v == "1"),
            .EN_POLARITY(e == "P"))
    _TECHMAP_REPLACE_ (.CLK(C), .SRST(R), .EN(E), .D(D), .Q(Q));
endmodule

(* techmap_celltype = "$_DFFSR_NNN_ $_DFFSR_NNP_ $_DFFSR_NPN_ $_DFFSR_NPP_ $_DFFSR_PNN_ $_DFFSR_PNP_ $_DFFSR_PPN_ $_DFFSR_PPP_" *)
module dffsr_as_sync(C, S, R, D, Q);
  parameter _TECHMAP_CELLTYPE_ = "";
  localparam [7:0] c = _TECHMAP_CELLTYPE_[31:24], s = _TECHMAP_CELLTYPE_[23:16], r = _TECHMAP_CELLTYPE_[15:8];
  input C, S, R, D;
  output Q;
  wire set = s == "P" ? S : ~S, reset = r == "P" ? R : ~R;
  \$dff #(.WIDTH(1), .CLK_POLARITY(c == "P"))
    _TECHMAP_REPLACE_ (.CLK(C), .D(reset ? 1'b0 : set ? 1'b1 : D), .Q(Q));
endmodule

(* techmap_celltype = "$_DFFSRE_NNNN_ $_DFFSRE_NNNP_ $_DFFSRE_NNPN_ $_DFFSRE_NNPP_ $_DFFSRE_NPNN_ $_DFFSRE_NPNP_ $_DFFSRE_NPPN_ $_DFFSRE_NPPP_ $_DFFSRE_PNNN_ $_DFFSRE_PNNP_ $_DFFSRE_PNPN_ $_DFFSRE_PNPP_ $_DFFSRE_PPNN_ $_DFFSRE_PPNP_ $_DFFSRE_PPPN_ $_DFFSRE_PPPP_" *)
module dffsre_as_sync(C, S, R, E, D, Q);
  parameter _TECHMAP_CELLTYPE_ = "";
  localparam [7:0] c = _TECHMAP_CELLTYPE_[39:32], s = _TECHMAP_CELLTYPE_[31:24], r = _TECHMAP_CELLTYPE_[23:16],
                   e = _TECHMAP_CELLTYPE_[15:8];
  input C, S, R, E, D;
  output Q;
  wire set = s == "P" ? S : ~S, reset = r == "P" ? R : ~R, enable = e == "P" ? E : ~E;
  \$dff #(.WIDTH(1), .CLK_POLARITY(c == "P"))
    _TECHMAP_REPLACE_ (.CLK(C), .D(reset ? 1'b0 : set ? 1'b1 : enable ? D : Q), .Q(Q));
endmodule

(* techmap_celltype = "$_ALDFF_NN_ $_ALDFF_NP_ $_ALDFF_PN_ $_ALDFF_PP_" *)
module aldff_as_sync(C, L, AD, D, Q);
  parameter _TECHMAP_CELLTYPE_ = "";
  localparam [7:0] c = _TECHMAP_CELLTYPE_[23:16], l = _TECHMAP_CELLTYPE_[15:8];
  input C, L, AD, D;
  output Q;
  wire load = l == "P" ? L : ~L;
  \$dff #(.WIDTH(1), .CLK_POLARITY(c == "P")) _TECHMAP_REPLACE_ (.CLK(C), .D(load ? AD : D), .Q(Q));
endmodule

(* techmap_celltype = "$_ALDFFE_NNN_ $_ALDFFE_NNP_ $_ALDFFE_NPN_ $_ALDFFE_NPP_ $_ALDFFE_PNN_ $_ALDFFE_PNP_ $_ALDFFE_PPN_ $_ALDFFE_PPP_" *)
module aldffe_as_sync(C, L, AD, E, D, Q);
  parameter _TECHMAP_CELLTYPE_ = "";
  localparam [7:0] c = _TECHMAP_CELLTYPE_[31:24], l = _TECHMAP_CELLTYPE_[23:16], e = _TECHMAP_CELLTYPE_[15:8];
  input C, L, AD, E, D;
  output Q;
  wire load = l == "P" ? L : ~L, enable = e == "P" ? E : ~E;
  \$dff #(.WIDTH(1), .CLK_POLARITY(c == "P"))
    _TECHMAP_REPLACE_ (.CLK(C), .D(load ? AD : enable ? D : Q), .Q(Q));
endmodule

(* techmap_celltype = "$_DLATCH_NN0_ $_DLATCH_NN1_ $_DLATCH_NP0_ $_DLATCH_NP1_ $_DLATCH_PN0_ $_DLATCH_PN1_ $_DLATCH_PP0_ $_DLATCH_PP1_" *)
module dlatch_reset_kept(E, R, D, Q);
  parameter _TECHMAP_CELLTYPE_ = "";
  localparam [7:0] e = _TECHMAP_CELLTYPE_[31:24], r = _TECHMAP_CELLTYPE_[23:16], v = _TECHMAP_CELLTYPE_[15:8];
  input E, R, D;
  output Q;
  wire enable = e == "P" ? E : ~E, reset = r == "P" ? R : ~R;
  \$_DLATCH_P_ _TECHMAP_REPLACE_ (.E(enable | reset), .D(reset ? v == "1" : D), .Q(Q));
endmodule

(* techmap_celltype = "$_DLATCHSR_NNN_ $_DLATCHSR_NNP_ $_DLATCHSR_NPN_ $_DLATCHSR_NPP_ $_DLATCHSR_PNN_ $_DLATCHSR_PNP_ $_DLATCHSR_PPN_ $_DLATCHSR_PPP_" *)
module dlatchsr_kept(E, S, R, D, Q);
  parameter _TECHMAP_CELLTYPE_ = "";
  localparam [7:0] e = _TECHMAP_CELLTYPE_[31:24], s = _TECHMAP_CELLTYPE_[23:16], r = _TECHMAP_CELLTYPE_[15:8];
  input E, S, R, D;
  output Q;
  wire enable = e == "P" ? E : ~E, set = s == "P" ? S : ~S, reset = r == "P" ? R : ~R;
  \$_DLATCH_P_ _TECHMAP_REPLACE_ (.E(enable | set | reset), .D(reset ? 1'b0 : set ? 1'b1 : D), .Q(Q));
endmodule

(* techmap_celltype = "$_SR_NN_ $_SR_NP_ $_SR_PN_ $_SR_PP_" *)
module sr_kept(S, R, Q);
  parameter _TECHMAP_CELLTYPE_ = "";
  localparam [7:0] s = _TECHMAP_CELLTYPE_[23:16], r = _TECHMAP_CELLTYPE_[15:8];
  input S, R;
  output Q;
  wire set = s == "P" ? S : ~S, reset = r == "P" ? R : ~R;
  \$_DLATCH_P_ _TECHMAP_REPLACE_ (.E(set | reset), .D(~reset), .Q(Q));
endmodule

// The word-level cells, should a file hold them.
(* techmap_celltype = "$adff" *)
module adff_as_sync(CLK, ARST, D, Q);
  parameter WIDTH = 1, CLK_POLARITY = 1'b1, ARST_POLARITY = 1'b1;
  parameter [WIDTH-1:0] ARST_VALUE = 0;
  input CLK, ARST;
  input [WIDTH-1:0] D;
  output [WIDTH-1:0] Q;
  \$sdff #(.WIDTH(WIDTH), .CLK_POLARITY(CLK_POLARITY), .SRST_POLARITY(ARST_POLARITY), .SRST_VALUE(ARST_VALUE))
    _TECHMAP_REPLACE_ (.CLK(CLK), .SRST(ARST), .D(D), .Q(Q));
endmodule

(* techmap_celltype = "$adffe" *)
module adffe_as_sync(CLK, ARST, EN, D, Q);
  parameter WIDTH = 1, CLK_POLARITY = 1'b1, ARST_POLARITY = 1'b1, EN_POLARITY = 1'b1;
  parameter [WIDTH-1:0] ARST_VALUE = 0;
  input CLK, ARST, EN;
  input [WIDTH-1:0] D;
  output [WIDTH-1:0] Q;
  \$sdffe #(.WIDTH(WIDTH), .CLK_POLARITY(CLK_POLARITY), .SRST_POLARITY(ARST_POLARITY), .SRST_VALUE(ARST_VALUE),
            .EN_POLARITY(EN_POLARITY))
    _TECHMAP_REPLACE_ (.CLK(CLK), .SRST(ARST), .EN(EN), .D(D), .Q(Q));
endmodule

(* techmap_celltype = "$dffsr" *)
module dffsr_word_as_sync(CLK, SET, CLR, D, Q);
  parameter WIDTH = 1, CLK_POLARITY = 1'b1, SET_POLARITY = 1'b1, CLR_POLARITY = 1'b1;
  input CLK;
  input [WIDTH-1:0] SET, CLR, D;
  output [WIDTH-1:0] Q;
  wire [WIDTH-1:0] set = SET_POLARITY ? SET : ~SET, clear = CLR_POLARITY ? CLR : ~CLR;
  \$dff #(.WIDTH(WIDTH), .CLK_POLARITY(CLK_POLARITY)) _TECHMAP_REPLACE_ (.CLK(CLK), .D(~clear & (set | D)), .Q(Q));
endmodule

(* techmap_celltype = "$dffsre" *)
module dffsre_word_as_sync(CLK, SET, CLR, EN, D, Q);
  parameter WIDTH = 1, CLK_POLARITY = 1'b1, SET_POLARITY = 1'b1, CLR_POLARITY = 1'b1, EN_POLARITY = 1'b1;
  input CLK, EN;
  input [WIDTH-1:0] SET, CLR, D;
  output [WIDTH-1:0] Q;
  wire [WIDTH-1:0] set = SET_POLARITY ? SET : ~SET, clear = CLR_POLARITY ? CLR : ~CLR;
  wire enable = EN_POLARITY ? EN : ~EN;
  \$dff #(.WIDTH(WIDTH), .CLK_POLARITY(CLK_POLARITY))
    _TECHMAP_REPLACE_ (.CLK(CLK), .D(~clear & (set | (enable ? D : Q))), .Q(Q));
endmodule

(* techmap_celltype = "$aldff" *)
module aldff_word_as_sync(CLK, ALOAD, AD, D, Q);
  parameter WIDTH = 1, CLK_POLARITY = 1'b1, ALOAD_POLARITY = 1'b1;
  input CLK, ALOAD;
  input [WIDTH-1:0] AD, D;
  output [WIDTH-1:0] Q;
  wire load = ALOAD_POLARITY ? ALOAD : ~ALOAD;
  \$dff #(.WIDTH(WIDTH), .CLK_POLARITY(CLK_POLARITY)) _TECHMAP_REPLACE_ (.CLK(CLK), .D(load ? AD : D), .Q(Q));
endmodule

(* techmap_celltype = "$aldffe" *)
module aldffe_word_as_sync(CLK, ALOAD, AD, EN, D, Q);
  parameter WIDTH = 1, CLK_POLARITY = 1'b1, ALOAD_POLARITY = 1'b1, EN_POLARITY = 1'b1;
  input CLK, ALOAD, EN;
  input [WIDTH-1:0] AD, D;
  output [WIDTH-1:0] Q;
  wire load = ALOAD_POLARITY ? ALOAD : ~ALOAD, enable = EN_POLARITY ? EN : ~EN;
  \$dff #(.WIDTH(WIDTH), .CLK_POLARITY(CLK_POLARITY))
    _TECHMAP_REPLACE_ (.CLK(CLK), .D(load ? AD : enable ? D : Q), .Q(Q));
endmodule

(* techmap_celltype = "$adlatch" *)
module adlatch_kept(EN, ARST, D, Q);
  parameter WIDTH = 1, EN_POLARITY = 1'b1, ARST_POLARITY = 1'b1;
  parameter [WIDTH-1:0] ARST_VALUE = 0;
  input EN, ARST;
  input [WIDTH-1:0] D;
  output [WIDTH-1:0] Q;
  wire enable = EN_POLARITY ? EN : ~EN, reset = ARST_POLARITY ? ARST : ~ARST;
  \$dlatch #(.WIDTH(WIDTH), .EN_POLARITY(1'b1))
    _TECHMAP_REPLACE_ (.EN(enable | reset), .D(reset ? ARST_VALUE : D), .Q(Q));
endmodule

(* techmap_celltype = "$dlatchsr" *)
module dlatchsr_word_kept(EN, SET, CLR, D, Q);
  parameter WIDTH = 1, EN_POLARITY = 1'b1, SET_POLARITY = 1'b1, CLR_POLARITY = 1'b1;
  input EN;
  input [WIDTH-1:0] SET, CLR, D;
  output [WIDTH-1:0] Q;
  wire enable = EN_POLARITY ? EN : ~EN;
  wire [WIDTH-1:0] set = SET_POLARITY ? SET : ~SET, clear = CLR_POLARITY ? CLR : ~CLR;
  genvar i;
  generate
    for (i = 0; i < WIDTH; i = i + 1) begin : bit
      \$_DLATCH_P_ latch (.E(enable | set[i] | clear[i]), .D(~clear[i] & (set[i] | D[i])), .Q(Q[i]));
    end
  endgenerate
endmodule

(* techmap_celltype = "$sr" *)
module sr_word_kept(SET, CLR, Q);
  parameter WIDTH = 1, SET_POLARITY = 1'b1, CLR_POLARITY = 1'b1;
  input [WIDTH-1:0] SET, CLR;
  output [WIDTH-1:0] Q;
  wire [WIDTH-1:0] set = SET_POLARITY ? SET : ~SET, clear = CLR_POLARITY ? CLR : ~CLR;
  genvar i;
  generate
    for (i = 0; i < WIDTH; i = i + 1) begin : bit
      \$_DLATCH_P_ latch (.E(set[i] | clear[i]), .D(~clear[i]), .Q(Q[i]));
    end
  endgenerate
endmodule
