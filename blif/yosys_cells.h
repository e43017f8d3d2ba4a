// Yosys's internal cell library ($_AND_, $_MUX_, $_DFFE_PP_, $_DLATCH_P_ ...),
// known to the reader without a .model in the file: what each cell is as
// plain covers and registers.
#ifndef KREVIN_YOSYS_CELLS_H
#define KREVIN_YOSYS_CELLS_H

#include <string>
#include <string_view>
#include <vector>

struct yosys_cell
{
  enum kind_t { gate, flip_flop, latch } kind = gate;
  std::vector<std::string> inputs;  // the ports of the cover, in column order
  std::string output;               // Y, or Q
  // The cover of the output (a gate), or (a flip-flop or a latch) of the
  // register's next value, or of the transparent output, over the inputs
  // and then the register itself as the last column.
  std::vector<std::string> rows;
  std::string clock;             // a flip-flop's clock port, "" for the global clock of $_FF_
  bool falling_edge = false;     // the clock's active edge
  bool asynchronous = false;     // an asynchronous set, reset or load
};

// What the cell called name is; false when it is none of Yosys's (or one
// without a boolean value, such as the tri-state $_TBUF_).
bool yosys_cell_of(std::string_view name, yosys_cell& cell);

// Whether the name is spelled as one of Yosys's internal cells ("$_" ... "_").
bool looks_like_yosys_cell(std::string_view name);

#endif
