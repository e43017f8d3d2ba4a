// Seeded, reproducible random BLIF models for the validation tests: inputs,
// outputs, registers with initial values 0 and 1, locals on several levels,
// ON-set and OFF-set covers with don't-cares, constant blocks, blocks read by
// blocks written before or after them, outputs read by other equations and
// shared sub-functions. On request: combinational cycles, names that target
// languages do not take as they are, and role overlaps (a register loaded
// from an input, an output or another register).
#ifndef KREVIN_RANDOM_MODEL_H
#define KREVIN_RANDOM_MODEL_H

#include <string>
#include <vector>

struct random_model_options
{
  int max_inputs = 5;
  int max_outputs = 4;
  int max_registers = 4;
  int max_locals = 8;
  int max_fanin = 4;
  int max_rows = 5;
  bool cycles = false;         // at least one combinational cycle
  bool awkward_names = false;  // keywords, names a target adds, punctuation, digits, "_" rules, names equal up to case
  bool role_overlaps = false;  // next-state signals that are inputs, outputs or registers
};

struct random_model
{
  std::string name;  // the .model name, also the base name to give the program
  std::string blif;
  std::vector<std::string> awkward;  // awkward names used, for messages
};

random_model make_random_model(unsigned seed, const random_model_options& options);

// Names that some target does not take as they are, for a model called
// module_name. Each is a valid BLIF identifier.
std::vector<std::string> awkward_name_pool(const std::string& module_name);

#endif
