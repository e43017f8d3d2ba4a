// Validation at scale: random models through every target at levels 0, 1
// and 2. Each run must exit 0 and write only the lines the run itself
// writes; the C, C#, VHDL and SystemC outputs are compiled and simulated
// against the reference simulator, and the formulas of the documentation,
// LaTeX, LUSTRE, ESTEREL, MIRAL and SystemC files are read back and checked
// against the model's functions.
//
// KREVIN_SEEDS sets the number of seeds (default below), KREVIN_FIRST_SEED
// the first one; bench/soak.sh runs thousands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "support/batch_sim.h"
#include "support/formula_check.h"
#include "support/random_model.h"
#include "support/testutil.h"

namespace {

const int kDefaultSeeds = 160;
const int kGroups = 8;  // seeds are split into this many tests, which ctest runs side by side
const int kSteps = 40;

int env_int(const char* name, int fallback)
{
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

const std::vector<std::string> kAllTargets = {"-lustre", "-esterel", "-mi", "-c",   "-cs",
                                              "-vhdl",   "-systemc", "-doc", "-latex"};

// A scratch directory that stays when the test failed, for a look at the files.
struct work_dir
{
  std::string path;
  explicit work_dir(const std::string& tag) : path(make_temp_dir(tag)) {}
  ~work_dir()
  {
    if (!::testing::Test::HasFailure()) run_command("rm -rf " + shell_quote(path));
    else std::cerr << "files kept in " << path << std::endl;
  }
};

// Signals of the .names blocks that are none of the other kinds: what the
// program counts as locals.
int local_count(const blif_model& m)
{
  std::set<std::string> others(m.inputs.begin(), m.inputs.end());
  others.insert(m.outputs.begin(), m.outputs.end());
  for (const blif_latch& l : m.latches) {
    others.insert(l.reg);
    others.insert(l.next);
  }
  std::set<std::string> locals;
  for (const blif_cover& c : m.covers)
    for (const std::string& n : c.names)
      if (!others.count(n)) locals.insert(n);
  return static_cast<int>(locals.size());
}

struct generated
{
  std::string label;
  batch_model files;
  run_result run;
};

// Writes the model into dir as base.blif and runs every target at the level.
generated generate(const random_model& rm, const blif_model& model, const std::string& dir, const std::string& base,
                   int level, const std::string& label)
{
  generated g;
  g.label = label;
  write_file(dir + "/" + base + ".blif", rm.blif);
  std::vector<std::string> args{base};
  args.insert(args.end(), kAllTargets.begin(), kAllTargets.end());
  args.push_back("-O" + std::to_string(level));
  g.run = run_krevin(args, dir);
  g.files.dir = dir;
  g.files.base = base;
  g.files.label = label;
  g.files.model = model;
  g.files.plan = make_plan(model, kSteps, 1000 + level);
  return g;
}

// The formula files of one run, read back and checked against the model.
void check_formulas(const generated& g)
{
  const std::string stem = g.files.dir + "/" + g.files.base;
  struct file_case
  {
    formula_target target;
    std::string file, header;
  } files[] = {
      {formula_target::doc, ".doc", ""},       {formula_target::latex, ".tex", ""},
      {formula_target::lustre, ".lus", ""},    {formula_target::esterel, ".strl", ""},
      {formula_target::miral, ".mi", ""},      {formula_target::systemc, "_sc.cc", "_sc.h"},
  };
  std::vector<std::string> known = model_names(g.files.model);
  for (const file_case& f : files) {
    std::string text = read_file(stem + f.file);
    std::string header = f.header.empty() ? "" : read_file(stem + f.header);
    file_automaton a;
    std::string error = read_formula_file(f.target, text, header, known, a);
    if (error.empty()) error = check_formula_file(a, g.files.model, g.files.plan.steps);
    EXPECT_EQ(error, "") << g.label << ", " << formula_target_name(f.target) << " file " << stem + f.file;
  }
}

void expect_clean_run(const generated& g)
{
  int locals = local_count(g.files.model);
  std::string lustre_line = "nb_var locale detecte: " + std::to_string(locals) + "\n";
  EXPECT_EQ(g.run.exit_code, 0) << g.label << "\n" << g.run.err;
  EXPECT_EQ(g.run.out, lustre_line) << g.label;
  EXPECT_EQ(g.run.err, "parsing terminated ...\n" + lustre_line) << g.label;
}

void expect_batch_ok(const char* target, const batch_outcome& o)
{
  EXPECT_EQ(o.error, "") << target;
  for (const std::string& d : o.diagnostics) ADD_FAILURE() << target << " diagnostic: " << d;
  for (const std::string& m : o.mismatches) ADD_FAILURE() << target << ": " << m;
}

// Compiles and simulates every model of a level with the four code targets.
void simulate_all(const std::string& dir, const std::vector<batch_model>& models)
{
  int b = 0;
  for (const std::vector<batch_model>& batch : separate_batches(models, 200)) {
    std::string sub = dir + "/batch" + std::to_string(b++);
    for (const char* t : {"c", "cs", "vhdl", "sc"}) run_command("mkdir -p " + shell_quote(sub + "/" + t));
    expect_batch_ok("C", run_c_batch(sub + "/c", batch, true));
    expect_batch_ok("C#", run_csharp_batch(sub + "/cs", batch));
    expect_batch_ok("VHDL", run_vhdl_batch(sub + "/vhdl", batch));
    expect_batch_ok("SystemC", run_systemc_batch(sub + "/sc", batch));
  }
}

class RandomModels : public ::testing::TestWithParam<int>
{
};

TEST_P(RandomModels, EveryTargetAtEveryLevelBehavesAsTheModel)
{
  int seeds = env_int("KREVIN_SEEDS", kDefaultSeeds);
  int first = env_int("KREVIN_FIRST_SEED", 1);
  int group = GetParam();
  work_dir work("validation");
  std::vector<batch_model> models;
  for (int s = first + group; s < first + seeds; s += kGroups) {
    unsigned seed = static_cast<unsigned>(s);
    random_model rm = make_random_model(seed, random_model_options());
    blif_model model;
    std::string error;
    ASSERT_TRUE(parse_blif_model(rm.blif, model, error)) << "seed " << seed << ": " << error << "\n" << rm.blif;
    std::string dir = work.path + "/s" + std::to_string(seed);
    run_command("mkdir -p " + shell_quote(dir));
    for (int level = 0; level < 3; level++) {
      // One base name per level, so that one compilation takes every level.
      std::string base = rm.name + "_O" + std::to_string(level);
      std::string label = "seed " + std::to_string(seed) + " -O" + std::to_string(level);
      generated g = generate(rm, model, dir, base, level, label);
      expect_clean_run(g);
      if (g.run.exit_code != 0) continue;
      check_formulas(g);
      models.push_back(g.files);
    }
  }
  simulate_all(work.path + "/sim", models);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomModels, ::testing::Range(0, kGroups));

}  // namespace
