// The benchmark circuits exactly as published (benchmarks/raw): every file is
// read (an output that nothing drives as the constant 0) and behaves like its
// normalised twin (benchmarks/sequential), with inputs, outputs and registers
// matched by position; every target is written for it, the formula files
// read back and checked against the reference simulator of the file, and the
// C output compiled and run against it.
//
// The five largest circuits take minutes to compile and judge: their C and
// all formula files but the plain-text one are left to the soak script (bench/soak.sh sets KREVIN_BIG_CIRCUITS=1).
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/all_targets.h"
#include "tests/support/formula_check.h"
#include "tests/support/refsim.h"
#include "tests/support/testutil.h"

namespace {

const std::string raw_root = std::string(KREVIN_SOURCE_DIR) + "/benchmarks/raw";

std::vector<std::string> raw_files()
{
  std::vector<std::string> files;
  for (const char* set : {"mcnc-sequential", "iscas89"})
    if (DIR* d = opendir((raw_root + "/" + set).c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 5 && n.substr(n.size() - 5) == ".blif") files.push_back(std::string(set) + "/" + n);
      }
      closedir(d);
    }
  std::sort(files.begin(), files.end());
  return files;
}

size_t count_of(const std::string& text, const std::string& part)
{
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

std::string base_of(const std::string& file) { return file.substr(file.find('/') + 1, file.size() - file.find('/') - 6); }

#if defined(KREVIN_SANITIZED)
const int kCSteps = 60, kFormulaSteps = 4;
#else
const int kCSteps = 200, kFormulaSteps = 8;
#endif

class RawBenchmarks : public ::testing::TestWithParam<std::string>
{
};

TEST_P(RawBenchmarks, BehaveAsTheirTwinInEveryTarget)
{
  const std::string file = GetParam(), base = base_of(file);
  const std::string raw_text = read_file(raw_root + "/" + file);
  blif_model raw, plain;
  std::string error;
  ASSERT_TRUE(parse_blif_model(raw_text, raw, error)) << error;
  ASSERT_TRUE(parse_blif_model(read_file(std::string(KREVIN_BENCHMARKS) + "/" + base + ".blif"), plain, error))
      << error;

  // The same behaviour, position by position, on the same stimuli.
  ASSERT_EQ(raw.inputs.size(), plain.inputs.size());
  ASSERT_EQ(raw.outputs.size(), plain.outputs.size());
  ASSERT_EQ(raw.latches.size(), plain.latches.size());
  const std::vector<signal_values> steps = random_stimuli(raw, 30, 17);
  ref_simulator raw_sim(raw), plain_sim(plain);
  raw_sim.reset();
  plain_sim.reset();
  for (size_t s = 0; s < steps.size(); s++) {
    signal_values plain_in;
    for (size_t i = 0; i < raw.inputs.size(); i++) plain_in[plain.inputs[i]] = steps[s].at(raw.inputs[i]);
    signal_values raw_out = raw_sim.step(steps[s]), plain_out = plain_sim.step(plain_in);
    for (size_t o = 0; o < raw.outputs.size(); o++)
      ASSERT_EQ(raw_out[raw.outputs[o]], plain_out[plain.outputs[o]]) << "step " << s << ", output " << raw.outputs[o];
  }

  // Every target, at level 0: names as published are written by every one.
  scratch_dir dir("raw_" + base);
  target_run r = run_every_target(raw_text, raw, dir.path, base, 0, file, kCSteps);
  // s953 and s35932 as published declare outputs that nothing drives; they
  // are read as 0, as their normalised twins drive them, with one warning.
  const bool undriven_outputs = base == "s953" || base == "s35932";
  const std::string warning = "WARNING: " + base + ".blif: outputs that nothing drives {";
  ASSERT_EQ(undriven_outputs ? 1u : 0u, count_of(r.run.err, warning)) << r.run.err;
  if (undriven_outputs) {  // the warning comes first, as the reader gives it
    const size_t at = r.run.err.find(warning);
    r.run.err.erase(at, r.run.err.find('\n', at) + 1 - at);
  }
  expect_clean_run(r);
  ASSERT_EQ(0, r.run.exit_code) << r.run.err;

  read_as_the_program_does(raw);
  r.files.model = raw;
  r.files.plan = make_plan(raw, kFormulaSteps, 5);
  const bool whole = !big_circuit(base) || big_circuits_wanted();
  for (formula_target t : kFormulaTargets)
    if (whole || t == formula_target::doc) EXPECT_EQ(formula_file_fault(r, t), "") << file;

  if (simulation_wanted() && whole) {
    r.files.plan = make_plan(raw, kCSteps, 17);
    const std::string sim = dir.path + "/sim";
    run_command("mkdir -p " + shell_quote(sim));
    batch_outcome o = run_c_batch(sim, {r.files}, false);
    EXPECT_EQ(o.error, "");
    for (const std::string& d : o.diagnostics) ADD_FAILURE() << "C diagnostic: " << d;
    for (const std::string& m : o.mismatches) ADD_FAILURE() << "C: " << m;
  }
}

INSTANTIATE_TEST_SUITE_P(Reader, RawBenchmarks, ::testing::ValuesIn(raw_files()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           std::string n = base_of(i.param);
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(RawBenchmarksPresent, AllSeventyThree) { EXPECT_EQ(73u, raw_files().size()); }

}  // namespace
