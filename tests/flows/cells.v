// The cells of cells.genlib, for Yosys to read the netlists that ABC maps
// with them, and BUF, the buffer of write_blif -buf.
module zero(output Y); assign Y = 1'b0; endmodule
module one(output Y); assign Y = 1'b1; endmodule
module buf1(input A, output Y); assign Y = A; endmodule
module inv(input A, output Y); assign Y = ~A; endmodule
module nand2(input A, B, output Y); assign Y = ~(A & B); endmodule
module nor2(input A, B, output Y); assign Y = ~(A | B); endmodule
module and2(input A, B, output Y); assign Y = A & B; endmodule
module or2(input A, B, output Y); assign Y = A | B; endmodule
module xor2(input A, B, output Y); assign Y = A ^ B; endmodule
module xnor2(input A, B, output Y); assign Y = ~(A ^ B); endmodule
module aoi21(input A, B, C, output Y); assign Y = ~(A & B | C); endmodule
module oai21(input A, B, C, output Y); assign Y = ~((A | B) & C); endmodule
module mux2(input A, B, S, output Y); assign Y = S ? B : A; endmodule
module BUF(input A, output Y); assign Y = A; endmodule
