// Running the program with every target on one model, and judging all that
// it writes: the run's exit code and streams, the formula files read back,
// and the code targets compiled and simulated in batches (batch_sim.h).
#ifndef KREVIN_ALL_TARGETS_H
#define KREVIN_ALL_TARGETS_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/batch_sim.h"
#include "tests/support/formula_check.h"
#include "tests/support/refsim.h"
#include "tests/support/testutil.h"

// The options of every target that writes a file.
extern const std::vector<std::string> kEveryTarget;

// A scratch directory, removed at the end unless the test failed.
struct scratch_dir
{
  std::string path;
  explicit scratch_dir(const std::string& tag);
  ~scratch_dir();
};

// An integer from the environment (the soak script raises the counts of
// random models), or fallback.
int env_int(const char* name, int fallback);

// The five largest benchmark circuits, whose compile and read-back take
// minutes: judged in full only when KREVIN_BIG_CIRCUITS is set (bench/soak.sh).
bool big_circuit(const std::string& name);
bool big_circuits_wanted();

// What the program counts as locals: the names of the .names blocks that are
// no input, output, register or next-state signal.
int local_count(const blif_model& m);

struct target_run
{
  std::string label;
  batch_model files;
  run_result run;
  bool awaited_and_bac = false;  // "-awaited" and "-bac" were given too
};

// Writes blif as dir/base.blif and runs every target at the level; the plan
// has steps random steps with a reset in the middle.
target_run run_every_target(const std::string& blif, const blif_model& model, const std::string& dir,
                            const std::string& base, int level, const std::string& label, int steps = 40,
                            bool awaited_and_bac = false);

// "" when the formula file of the target agrees with the model, otherwise why not.
std::string formula_file_fault(const target_run& r, formula_target t);

extern const formula_target kFormulaTargets[6];

// Exit 0, and on the streams only "parsing terminated ...", the lines of
// "-awaited" and "-bac" when given, and the LUSTRE line (on both streams),
// plus the given extra lines on the error stream; an empty ".ba" file.
void expect_clean_run(const target_run& r, const std::string& extra_err = "");

enum class code_target { c, csharp, vhdl, systemc, verilog, vhdl_rtl };
const char* code_target_name(code_target t);

// False in the sanitizer pass of scripts/test.sh (KREVIN_NO_SIMULATION): it
// still writes and reads back every file, but leaves compiling and
// simulating them to the plain pass, which has judged the same models.
bool simulation_wanted();

// Compiles and simulates the models with one code target, in as few batches
// as the names allow; every disagreement is a test failure.
void expect_simulations_agree(code_target t, const std::string& dir, const std::vector<batch_model>& models);

#endif
