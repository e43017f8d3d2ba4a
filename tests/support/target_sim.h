// What the compile-and-simulate tests of the generated code share: a model
// with its signals in the program's order, stimulus scripts and the answers
// the reference simulator gives to them.
//
// A script has one line per step: one '0' or '1' per input, in the order of
// the generated interfaces (ascending byte-wise). A line "R" asks for a reset.
// The answers have one line per step: one '0' or '1' per output in the same
// order; "R" lines are echoed.
#ifndef KREVIN_TARGET_SIM_H
#define KREVIN_TARGET_SIM_H

#include <string>
#include <vector>

#include "tests/support/refsim.h"

struct sim_model
{
  std::string base;                  // base name given to the program
  blif_model model;
  std::vector<std::string> inputs;   // ascending byte-wise, no repetition
  std::vector<std::string> outputs;  // likewise
};

// Reads a BLIF file; base is the name the program will be given.
bool load_sim_model(const std::string& blif_path, const std::string& base, sim_model& m, std::string& error);

// The plan as a script.
std::string stimulus_script(const sim_model& m, const sim_plan& plan);

std::string expected_answers(const sim_model& m, const std::string& script);

// "" when equal, otherwise where and how the two answers first differ.
std::string first_difference(const std::string& expected, const std::string& actual);

// The fixtures that every target writes and that the tests simulate.
extern const std::vector<std::string> kSimulatedFixtures;

// Small circuits of the benchmark suite that the code targets simulate too.
extern const std::vector<std::string> kSimulatedBenchmarks;

#endif
