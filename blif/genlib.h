// A genlib cell library (the format of SIS and ABC), read for the .gate
// lines of a mapped netlist: each combinational cell becomes the cover of
// its output over its input pins.
//
//   GATE name area output=expression; PIN pin phase load max-load delays...
//   LATCH name area output=expression; PIN ... SEQ ... CONTROL ... CONSTRAINT ...
//
// Expressions take "!" before and "'" after an operand for the complement,
// "*" or "&" (or nothing at all) for and, "^" for exclusive or, "+" or "|"
// for or (in that order of precedence), parentheses, and CONST0 and CONST1.
// "#" starts a comment.
#ifndef KREVIN_GENLIB_H
#define KREVIN_GENLIB_H

#include <string>
#include <string_view>
#include <vector>

struct genlib_cell
{
  std::string name;
  std::vector<std::string> inputs;  // in the order of the PIN lines, else of the expression
  std::string output;
  std::vector<std::string> rows;    // .names rows over inputs, such as "1-1 1" ("1" for a cell of no input)
  bool latch = false;               // a LATCH cell: its name only, no rows
};

// The most inputs a cell may have: its rows come from its truth table.
const size_t genlib_max_inputs = 16;

enum class genlib_status { read, missing, unreadable, malformed };

// Reads the library at path into cells. Otherwise message says why, the
// file's name first (and the line for a malformed file: "lib.genlib: line
// 7: ...").
genlib_status read_genlib(const std::string& path, std::vector<genlib_cell>& cells, std::string& message);

// The same for a library's text; file_name is for the messages.
bool parse_genlib(std::string_view text, const std::string& file_name, std::vector<genlib_cell>& cells,
                  std::string& message);

#endif
