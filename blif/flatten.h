// The lowering pass: a file of several models, whose top model instantiates
// the others with .subckt, or a model with the cells and forms that
// synthesis tools write (Yosys's internal cells, library cells, .conn,
// level-sensitive latches, inout ports), becomes the text of one flat model
// of plain .names and .latch lines, which the pre-parse and the grammar then
// read like any other file.
#ifndef KREVIN_FLATTEN_H
#define KREVIN_FLATTEN_H

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "blif/blif_lines.h"
#include "blif/genlib.h"

struct blif_flat_model
{
  bool flattened = false;  // false: the file is read as it is
  std::string text;        // the flat model, when flattened
  std::vector<int> lines;  // line of the file that each line of text comes from (entry k for line k + 1)
  std::vector<std::string> log_notes;  // the whole lists of the warnings
};

struct blif_lowering
{
  std::string top;                                  // the model to read; "" for the one no other instantiates
  const std::vector<genlib_cell>* cells = nullptr;  // a cell library, when one is given
};

// Lowers the top model of the file (lines as blif_lines gives them): the
// model that no other model of the file instantiates (the first such), or
// the one named by how.top.
// An instance's inner signals are named after the instance path: the signal
// t of the second .subckt line of model half, instantiated by the top model,
// is "half[2]/t"; formal ports take the parent's signals they are bound to;
// a name the top model already has gets a suffix ("half[2]/t_1").
// Returns false after writing what is wrong to err: an instance of a model
// or cell that is not known, a binding that is no port or is given twice, a
// model defined twice, a cycle of instances, a black box, a latch enabled
// by the clock.
bool blif_flatten(const std::vector<blif_line>& lines, const std::string& file_name, const blif_lowering& how,
                  blif_flat_model& flat, std::ostream& err);

// Whether a line asks for the lowering pass by itself (.subckt, .gate,
// .conn, .blackbox, a level-sensitive .latch).
bool blif_line_needs_lowering(const blif_words& words);

#endif
