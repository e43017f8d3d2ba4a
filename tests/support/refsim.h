// An independent reference simulator of BLIF models: it evaluates the .names
// covers and .latch registers directly, without the BDD engine, and is the
// judge that generated code is compared with.
#ifndef KREVIN_REFSIM_H
#define KREVIN_REFSIM_H

#include <map>
#include <set>
#include <string>
#include <vector>

struct blif_cover
{
  std::vector<std::string> names;  // inputs of the block, output last
  std::vector<std::string> rows;   // each row's characters '0', '1', '-' without blanks
};

struct blif_latch
{
  std::string next;  // next-state signal
  std::string reg;   // register
  int init;          // 0 or 1 (0 for an unknown value)
};

struct blif_model
{
  std::string name;
  std::vector<std::string> inputs;   // file order
  std::vector<std::string> outputs;  // file order
  std::vector<blif_latch> latches;
  std::vector<blif_cover> covers;    // a later cover of the same output replaces an earlier one
};

// Reads the accepted BLIF subset (comments, backslash continuations). Returns
// false with a message for anything it cannot read.
bool parse_blif_model(const std::string& text, blif_model& model, std::string& error);

typedef std::map<std::string, int> signal_values;

class ref_simulator
{
public:
  explicit ref_simulator(const blif_model& model);
  // Registers to their initial values.
  void reset();
  // One synchronous step: evaluates every signal from the inputs and the
  // current registers, returns the outputs, then loads the registers.
  signal_values step(const signal_values& inputs);
  // Value of any signal in the last step (before the registers were loaded).
  int value(const std::string& name) const;

private:
  const blif_model& model;
  std::map<std::string, int> registers;
  std::map<std::string, int> last;
};

// The model as the program reads it: an output that nothing drives becomes
// a block with no rows (0), and a register that is also an output a register
// of its own name, "_reg" added, with a buffer to the output.
void read_as_the_program_does(blif_model& model);

// Seeded, reproducible random input vectors, one map per step.
std::vector<signal_values> random_stimuli(const blif_model& model, int steps, unsigned seed);

// The stimuli of every simulation in the tests: a run starts with a reset,
// then applies the steps in order; a reset may come before any step.
struct sim_plan
{
  std::vector<signal_values> steps;
  std::set<int> reset_before;  // step numbers preceded by a reset
};

// Random steps, with a reset before the step in the middle.
sim_plan make_plan(const blif_model& model, int steps, unsigned seed);

#endif
