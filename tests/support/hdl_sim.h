// What a simulation of generated hardware code must print, step by step, as
// the reference simulator sees it. A run starts with a reset, then applies
// input vectors one step at a time; a reset may come before any step. After
// every reset and every step the bench prints one line: "=" followed by one
// character per output ('0', '1', anything else for an unknown value), the
// outputs in ascending byte-wise order of their names.
#ifndef KREVIN_HDL_SIM_H
#define KREVIN_HDL_SIM_H

#include <set>
#include <string>
#include <vector>

#include "tests/support/refsim.h"


// Inputs and outputs of a model in ascending byte-wise order (the order of the
// generated ports).
std::vector<std::string> sorted_names(const std::vector<std::string>& names);

// The lines the bench must print, from the reference simulator.
std::vector<std::string> expected_lines(const blif_model& model, const sim_plan& plan);

// The lines of a bench's output that start with "=".
std::vector<std::string> printed_lines(const std::string& output);

// Reads tests/fixtures/NAME.blif (or any path) into a model; fails the test on error.
blif_model load_model(const std::string& path);

#endif
