// The benchmark circuits exactly as published (benchmarks/raw): every file is
// read, its documentation agrees with the reference simulator of the file,
// and the file behaves like its normalised twin (benchmarks/sequential), with
// inputs, outputs and registers matched by position.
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

std::string base_of(const std::string& file) { return file.substr(file.find('/') + 1, file.size() - file.find('/') - 6); }

class RawBenchmarks : public ::testing::TestWithParam<std::string>
{
};

TEST_P(RawBenchmarks, ReadLikeTheirNormalisedTwin)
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

  // The program reads the raw file, and its documents, which take any name,
  // say what the file says.
  scratch_dir dir("raw_" + base);
  write_file(dir.path + "/" + base + ".blif", raw_text);
  run_result r = run_krevin({base, "-doc", "-latex"}, dir.path);
  // s953 and s35932 as published declare outputs that nothing drives; their
  // normalised twins drive them with 0. The run refuses such signals.
  if (base == "s953" || base == "s35932") {
    EXPECT_EQ(1, r.exit_code);
    EXPECT_NE(std::string::npos, r.err.find("signals used but defined by no .names block")) << r.err;
    return;
  }
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_FALSE(read_file(dir.path + "/" + base + ".tex").empty());
  // A register that is also an output is read as a register of its own
  // name, "_reg" added, with a buffer to the output.
  for (blif_latch& l : raw.latches)
    if (std::find(raw.outputs.begin(), raw.outputs.end(), l.reg) != raw.outputs.end()) {
      raw.covers.push_back(blif_cover{{l.reg + "_reg", l.reg}, {"11"}});
      l.reg += "_reg";
    }
  file_automaton doc;
  ASSERT_EQ("", read_formula_file(formula_target::doc, read_file(dir.path + "/" + base + ".doc"), "", model_names(raw),
                                  doc));
  EXPECT_EQ("", check_formula_file(doc, raw, random_stimuli(raw, 8, 5)));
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
