// A build whose diagrams pass the node budget in the declared variable order
// is done again in another order: a tiny budget (KREVIN_NODE_BUDGET) sends
// small random models down that path, and everything they write must still
// behave as the model, with one line on the error stream telling of it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/all_targets.h"
#include "tests/support/random_model.h"

namespace {


TEST(VariableOrder, RebuiltModelsBehaveAsTheModel)
{
  scratch_dir work("reorder");
  std::vector<batch_model> to_simulate;
  random_model_options options;
  options.max_inputs = 7;
  setenv("KREVIN_NODE_BUDGET", "1", 1);  // passed at the first node after the variables
  for (unsigned seed = 1; seed <= 12; seed++) {
    random_model rm = make_random_model(seed, options);
    blif_model model;
    std::string error;
    ASSERT_TRUE(parse_blif_model(rm.blif, model, error)) << error;
    std::string dir = work.path + "/s" + std::to_string(seed);
    run_command("mkdir -p " + shell_quote(dir));
    const std::string label = "reordered seed " + std::to_string(seed);
    target_run r = run_every_target(rm.blif, model, dir, rm.name, static_cast<int>(seed % 4), label);
    EXPECT_EQ(r.run.exit_code, 0) << label << "\n" << r.run.err;
    const std::string lustre_line = "nb_var locale detecte: " + std::to_string(local_count(model)) + "\n";
    EXPECT_EQ(r.run.err, "WARNING: " + rm.name +
                             ".blif: the diagrams passed 1 nodes in the declared variable order: built again with"
                             " the names the rows test most first\nparsing terminated ...\n" + lustre_line)
        << label;
    for (formula_target t : kFormulaTargets) EXPECT_EQ(formula_file_fault(r, t), "") << label << "\n" << rm.blif;
    to_simulate.push_back(r.files);
    // The same file gives the same bytes.
    run_krevin(std::vector<std::string>{rm.name, "-c"}, dir);
    const std::string c_text = read_file(dir + "/" + rm.name + ".c");
    run_krevin(std::vector<std::string>{rm.name, "-c"}, dir);
    EXPECT_EQ(read_file(dir + "/" + rm.name + ".c"), c_text) << label;
  }
  unsetenv("KREVIN_NODE_BUDGET");
  expect_simulations_agree(code_target::c, work.path, to_simulate);
  expect_simulations_agree(code_target::vhdl, work.path, to_simulate);
}

}  // namespace
