// The hierarchy pass: a file of several models, whose first model instantiates
// the others with .subckt, becomes the text of one flat model, which the
// pre-parse and the grammar then read like any other file.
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
  bool flattened = false;  // false: the file has one model and no .subckt, and is read as it is
  std::string text;        // the flat model, when flattened
  std::vector<int> lines;  // line of the file that each line of text comes from (entry k for line k + 1)
};

// Flattens the first model of the file (lines as blif_lines gives them).
// An instance's inner signals are named after the instance path: the signal
// t of the second .subckt line of model half, instantiated by the top model,
// is "half[2]/t"; formal ports take the parent's signals they are bound to.
// Returns false after writing what is wrong to err: a .subckt of a model the
// file does not define, a binding that is no port, a cycle of instances.
// where(line) prefixes each message with the file and line.
// With a cell library, each .gate line of a library cell becomes the
// .names block of the cell's cover over the signals bound to its pins.
bool blif_flatten(const std::vector<blif_line>& lines, const std::string& file_name, blif_flat_model& flat,
                  std::ostream& err, const std::vector<genlib_cell>* cells = nullptr);

#endif
