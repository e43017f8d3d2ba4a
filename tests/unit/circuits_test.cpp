// The shared benchmark circuits through every target: each at level 0 with
// every target, and with the formula targets at levels 1 to 3 (the widest
// cover, 81 inputs, takes well under a second at level 2); the formula files read back and checked against the
// circuit, the C output compiled and run against the reference simulator for
// a few hundred random steps.
//
// The five largest circuits take minutes to compile and are left to the
// soak script (bench/soak.sh sets KREVIN_BIG_CIRCUITS=1).
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include "tests/support/all_targets.h"

namespace {

// Under the sanitizers the run of every target is what is checked; the
// judging, slow there, takes fewer steps.
#if defined(KREVIN_SANITIZED)
const int kCSteps = 60, kFormulaSteps = 4;
#else
const int kCSteps = 300, kFormulaSteps = 12;
#endif

const std::vector<std::string> kFormulaTargetOptions = {"-lustre", "-esterel", "-mi", "-systemc", "-doc", "-latex"};

std::vector<std::string> circuits()
{
  std::vector<std::string> names;
  if (DIR* d = opendir(KREVIN_BENCHMARKS)) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".blif") == 0) names.push_back(n.substr(0, n.size() - 5));
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Formula files of the run in dir, checked on a few steps.
void expect_formulas_agree(const std::string& dir, const std::string& base, const blif_model& model, int level,
                           const std::string& label)
{
  target_run r;
  r.label = label;
  r.files.dir = dir;
  r.files.base = base;
  r.files.model = model;
  r.files.plan = make_plan(model, kFormulaSteps, 77 + static_cast<unsigned>(level));
  for (formula_target t : kFormulaTargets) EXPECT_EQ(formula_file_fault(r, t), "") << label;
}

class Circuits : public ::testing::TestWithParam<std::string>
{
};

TEST_P(Circuits, EveryTargetAndTheCOutputBehaveAsTheCircuit)
{
  const std::string name = GetParam();
  if (big_circuit(name) && !big_circuits_wanted()) GTEST_SKIP() << "soak only (KREVIN_BIG_CIRCUITS=1)";
  const std::string blif = read_file(std::string(KREVIN_BENCHMARKS) + "/" + name + ".blif");
  blif_model model;
  std::string error;
  ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
  scratch_dir work("circuit");

  // Level 0, every target; the C output simulated.
  target_run r = run_every_target(blif, model, work.path, name, 0, name + " -O0", kCSteps);
  expect_clean_run(r);
  ASSERT_EQ(r.run.exit_code, 0);
  expect_formulas_agree(work.path, name, model, 0, name + " -O0");
  if (simulation_wanted()) {
    std::string sim = work.path + "/sim";
    run_command("mkdir -p " + shell_quote(sim));
    batch_outcome o = run_c_batch(sim, {r.files}, false);
    EXPECT_EQ(o.error, "");
    for (const std::string& d : o.diagnostics) ADD_FAILURE() << "C diagnostic: " << d;
    for (const std::string& m : o.mismatches) ADD_FAILURE() << "C: " << m;
  }

  // Levels 1 to 3, the formula targets.
  for (int level = 1; level <= 3; level++) {
    std::string dir = work.path + "/O" + std::to_string(level);
    run_command("mkdir -p " + shell_quote(dir));
    write_file(dir + "/" + name + ".blif", blif);
    std::vector<std::string> args{name, "-O" + std::to_string(level)};
    args.insert(args.end(), kFormulaTargetOptions.begin(), kFormulaTargetOptions.end());
    run_result f = run_krevin(args, dir);
    std::string lustre_line = "nb_var locale detecte: " + std::to_string(local_count(model)) + "\n";
    EXPECT_EQ(f.exit_code, 0) << f.err;
    EXPECT_EQ(f.out, lustre_line);
    EXPECT_EQ(f.err, "parsing terminated ...\n" + lustre_line);
    if (f.exit_code == 0) expect_formulas_agree(dir, name, model, level, name + " -O" + std::to_string(level));
  }
}

INSTANTIATE_TEST_SUITE_P(Benchmarks, Circuits, ::testing::ValuesIn(circuits()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(CircuitList, AllThere) { EXPECT_GE(circuits().size(), 70u) << KREVIN_BENCHMARKS; }

}  // namespace
