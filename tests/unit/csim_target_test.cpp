// The simulation model (-csim) of every shared circuit, built as C and as
// C++ with every warning an error, in its 64-lane and its one-lane form,
// driven with 64 random stimulus streams at once (stream k on bit k) and
// compared lane by lane with the reference simulator; and the generated
// interface of a small model, by hand.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>

#include "tests/support/refsim.h"
#include "tests/support/testutil.h"

namespace {

const int kLanes = 64;

struct circuit
{
  std::string dir, name;
};

std::vector<circuit> circuits()
{
  std::vector<circuit> found;
  for (const std::string dir : {std::string(KREVIN_BENCHMARKS), std::string(KREVIN_SOURCE_DIR) + "/benchmarks/hard"})
    for (const std::string& base : blif_bases_in(dir)) found.push_back({dir, base});
  std::sort(found.begin(), found.end(), [](const circuit& a, const circuit& b) { return a.name < b.name; });
  return found;
}

std::vector<std::string> each_once(const std::vector<std::string>& names)
{
  std::vector<std::string> once;
  std::set<std::string> seen;
  for (const std::string& n : names)
    if (seen.insert(n).second) once.push_back(n);
  return once;
}

std::string hex(uint64_t w)
{
  char b[20];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(w));
  return b;
}

// A driver that reads "R" (reset) and "S w..." (one word of 64 stimuli per
// input) and prints "O w..." (one word per output) after every step; in the
// one-lane form it runs 64 models, one per bit. Valid C and C++.
std::string driver_source(const std::string& file, const std::string& module, const std::vector<std::string>& inputs,
                          const std::vector<std::string>& outputs)
{
  std::ostringstream d;
  const size_t ni = inputs.size(), no = outputs.size();
  d << "#include <stdio.h>\n#include <stdlib.h>\n#include \"" << file << "_sim.h\"\n"
    << "#if KREVIN_SIM_LANES == 1\n#define MODELS 64\n#else\n#define MODELS 1\n#endif\n"
    << "static " << module << "_state st[MODELS];\n"
    << "int main(void)\n{\n  char tok[64];\n  unsigned long long w[" << (ni ? ni : 1) << "], o[" << (no ? no : 1)
    << "];\n  int k;\n  size_t i;\n  " << module << "_inputs in;\n  " << module << "_outputs out;\n"
    << "  for (k = 0; k < MODELS; k++) " << module << "_reset(&st[k]);\n"
    << "  while (scanf(\"%63s\", tok) == 1) {\n"
    << "    if (tok[0] == 'R') {\n      for (k = 0; k < MODELS; k++) " << module << "_reset(&st[k]);\n"
    << "      continue;\n    }\n"
    << "    for (i = 0; i < sizeof w / sizeof w[0] && " << ni << " > 0; i++)\n"
    << "      if (scanf(\"%llx\", &w[i]) != 1) return 2;\n"
    << "    for (i = 0; i < sizeof o / sizeof o[0]; i++) o[i] = 0;\n"
    << "    for (k = 0; k < MODELS; k++) {\n"
    << "#if KREVIN_SIM_LANES == 1\n";
  for (size_t i = 0; i < ni; i++) d << "      in." << inputs[i] << " = (krevin_lane)((w[" << i << "] >> k) & 1);\n";
  d << "#else\n";
  for (size_t i = 0; i < ni; i++) d << "      in." << inputs[i] << " = w[" << i << "];\n";
  d << "#endif\n      (void)in;\n      " << module << "_step(&st[k], &in, &out);\n#if KREVIN_SIM_LANES == 1\n";
  for (size_t j = 0; j < no; j++)
    d << "      if (out." << outputs[j] << " > 1) return 3;\n      o[" << j << "] |= (unsigned long long)out."
      << outputs[j] << " << k;\n";
  d << "#else\n";
  for (size_t j = 0; j < no; j++) d << "      o[" << j << "] = out." << outputs[j] << ";\n";
  d << "#endif\n    }\n    printf(\"O\");\n"
    << "    for (i = 0; i < " << no << " && i < sizeof o / sizeof o[0]; i++) printf(\" %016llx\", o[i]);\n"
    << "    printf(\"\\n\");\n  }\n"
    << "  return 0;\n}\n";
  return d.str();
}

// The stimuli of the 64 lanes (each its own plan, all with the same reset)
// and what the reference simulator answers, as the driver reads and prints them.
struct lane_runs
{
  std::string script;
  std::vector<std::string> expected;  // one line per step
};

lane_runs run_reference(const blif_model& model, const std::vector<std::string>& inputs,
                        const std::vector<std::string>& outputs, int steps)
{
  std::vector<sim_plan> plans;
  for (int k = 0; k < kLanes; k++) plans.push_back(make_plan(model, steps, 1000u + static_cast<unsigned>(k)));
  std::vector<std::vector<uint64_t>> got(static_cast<size_t>(steps), std::vector<uint64_t>(outputs.size()));
  for (int k = 0; k < kLanes; k++) {
    ref_simulator sim(model);
    for (int s = 0; s < steps; s++) {
      if (plans[static_cast<size_t>(k)].reset_before.count(s)) sim.reset();
      signal_values v = sim.step(plans[static_cast<size_t>(k)].steps[static_cast<size_t>(s)]);
      for (size_t j = 0; j < outputs.size(); j++)
        if (v[outputs[j]]) got[static_cast<size_t>(s)][j] |= uint64_t(1) << k;
    }
  }
  lane_runs r;
  for (int s = 0; s < steps; s++) {
    if (plans[0].reset_before.count(s)) r.script += "R\n";
    r.script += "S";
    for (const std::string& i : inputs) {
      uint64_t w = 0;
      for (int k = 0; k < kLanes; k++)
        if (plans[static_cast<size_t>(k)].steps[static_cast<size_t>(s)].at(i)) w |= uint64_t(1) << k;
      r.script += " " + hex(w);
    }
    r.script += "\n";
    std::string line = "O";
    for (uint64_t w : got[static_cast<size_t>(s)]) line += " " + hex(w);
    r.expected.push_back(line);
  }
  return r;
}

// The lane and output of the first difference, or "".
std::string lane_difference(const lane_runs& r, const std::string& printed, const std::vector<std::string>& outputs)
{
  std::vector<std::string> lines = text_lines(printed);
  for (size_t s = 0; s < r.expected.size(); s++) {
    if (s >= lines.size()) return "step " + std::to_string(s) + ": no output";
    if (lines[s] == r.expected[s]) continue;
    std::istringstream e(r.expected[s].substr(1)), g(lines[s].substr(1));
    for (size_t j = 0; j < outputs.size(); j++) {
      unsigned long long ew = 0, gw = 0;
      e >> std::hex >> ew;
      g >> std::hex >> gw;
      if (ew == gw) continue;
      int lane = 0;
      while (!(((ew ^ gw) >> lane) & 1)) lane++;
      return "step " + std::to_string(s) + ", lane " + std::to_string(lane) + ", output " + outputs[j] +
             ": expected " + std::to_string((ew >> lane) & 1);
    }
    return "step " + std::to_string(s) + ": " + lines[s];
  }
  return "";
}

// Generates the model of blif (base name name), builds it four ways (C and
// C++, 64 lanes and one) and compares every lane with the reference
// simulator; the failures name label.
void expect_model_behaves(const std::string& blif, const std::string& name, const std::string& label)
{
  blif_model model;
  std::string error;
  ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
  const std::string work = make_temp_dir("csim");
  write_file(work + "/" + name + ".blif", blif);
  run_result r = run_krevin({name, "-csim"}, work);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string header = read_file(work + "/" + name + "_sim.h");
  const std::map<std::string, std::string> renamed = head_renamings(header, "//");
  auto module = renamed.find("module ");
  const std::string spelled_module = module == renamed.end() ? name : module->second;
  const std::vector<std::string> inputs = each_once(model.inputs), outputs = each_once(model.outputs);
  std::vector<std::string> in_fields, out_fields;
  for (const std::string& i : inputs) in_fields.push_back(spelled_as(renamed, i));
  for (const std::string& o : outputs) out_fields.push_back(spelled_as(renamed, o));
  write_file(work + "/driver.c", driver_source(name, spelled_module, in_fields, out_fields));

  // Small step counts: the reference simulator is the slow part on the large circuits.
  const int steps = model.covers.size() > 5000 ? 6 : model.covers.size() > 500 ? 16 : 40;
  const lane_runs expected = run_reference(model, inputs, outputs, steps);
  write_file(work + "/stimuli.txt", expected.script);

  const std::string files = shell_quote(name + "_sim.c") + " driver.c";
  const std::string strict = " -Wall -Wextra -Werror -fdiagnostics-plain-output ";
  struct build
  {
    std::string label, command, program;
  };
  const std::vector<build> builds = {
      {"C, 64 lanes", "gcc -std=c99 -O1" + strict + "-o sim64 " + files, "./sim64"},
      {"C++, 64 lanes", "g++ -std=c++17 -O0" + strict + "-o simcpp -x c++ " + files, "./simcpp"},
      {"C, one lane", "gcc -std=c99 -O0 -DKREVIN_SIM_LANES=1" + strict + "-o sim1 " + files, "./sim1"},
      {"C++, one lane", "g++ -std=c++17 -O0 -DKREVIN_SIM_LANES=1" + strict + "-o simcpp1 -x c++ " + files,
       "./simcpp1"}};
  // The four builds at once.
  std::string all;
  for (size_t b = 0; b < builds.size(); b++)
    all += "(" + builds[b].command + " > build" + std::to_string(b) + ".txt 2>&1; echo $? > build" +
           std::to_string(b) + ".rc) & ";
  run_command(all + "wait", work);
  for (size_t b = 0; b < builds.size(); b++) {
    const std::string n = std::to_string(b);
    if (read_file(work + "/build" + n + ".rc") != "0\n") {
      ADD_FAILURE() << label << ", " << builds[b].label << ": "
                    << read_file(work + "/build" + n + ".txt").substr(0, 3000);
      continue;
    }
    run_result sim = run_command(builds[b].program + " < stimuli.txt", work);
    EXPECT_EQ(sim.exit_code, 0) << label << ", " << builds[b].label;
    EXPECT_EQ(lane_difference(expected, sim.out, outputs), "") << label << ", " << builds[b].label;
  }
  run_command("rm -rf " + shell_quote(work));
}

class CsimCircuits : public ::testing::TestWithParam<circuit>
{
};

TEST_P(CsimCircuits, BuildsCleanAsCAndCppAndEveryLaneBehavesAsTheCircuit)
{
  const circuit c = GetParam();
  expect_model_behaves(read_file(c.dir + "/" + c.name + ".blif"), c.name, c.name);
}

INSTANTIATE_TEST_SUITE_P(Benchmarks, CsimCircuits, ::testing::ValuesIn(circuits()),
                         [](const ::testing::TestParamInfo<circuit>& info) { return info.param.name; });

TEST(CsimCircuitList, AllThere) { EXPECT_GE(circuits().size(), 75u); }

// Models whose names or shapes the writer must handle apart.
TEST(CsimModels, NamesAndShapesBehave)
{
  struct small_model
  {
    const char* label;
    const char* name;
    const char* blif;
  };
  const small_model models[] = {
      // registers loading each other (a ring and a shift), one a complement
      {"ring", "ring",
       ".model ring\n.inputs x\n.outputs o p\n.latch b a 1\n.latch a b 0\n.latch c c2 0\n.latch a2 c 1\n"
       ".names a a2\n0 1\n.names a c o\n11 1\n.names c2 p\n1 1\n.end\n"},
      // C and C++ keywords, the parameters, the file's own names and macros as signals
      {"keywords", "m",
       ".model m\n.inputs int class s in\n.outputs out krevin_lane m_state\n.latch uint64_t NULL 0\n"
       ".latch m_step0 KREVIN_SIM_ALL 1\n.names int class NULL uint64_t\n1-1 1\n-11 1\n"
       ".names s in KREVIN_SIM_ALL m_step0\n110 1\n001 1\n.names int NULL out\n10 1\n"
       ".names KREVIN_SIM_ALL krevin_lane\n0 1\n.names s class m_state\n11 0\n.end\n"},
      // no input, no register: constant outputs
      {"constants", "k", ".model k\n.outputs one zero\n.names one\n1\n.names zero\n.end\n"},
      // an output that is also a next state and one that is a register
      {"outputs as state", "os",
       ".model os\n.inputs b a\n.outputs y r\n.latch y r 0\n.names a b r y\n1-1 1\n01- 1\n.end\n"},
      // a name that is no identifier, a model name that is a keyword
      {"odd names", "int", ".model int\n.inputs a[0] 1x\n.outputs q.0\n.names a[0] 1x q.0\n10 1\n.end\n"},
  };
  for (const small_model& m : models) expect_model_behaves(m.blif, m.name, m.label);
}

// The interface of a small model, checked by hand once: the ports in the
// order the file declares them, the registers, then the values of a step.
TEST(CsimModels, HeaderOfTheCounter)
{
  const std::string blif = read_file(std::string(KREVIN_SOURCE_DIR) + "/examples/counter.blif");
  const std::string work = make_temp_dir("csim");
  write_file(work + "/counter.blif", blif);
  ASSERT_EQ(run_krevin({"counter", "-csim"}, work).exit_code, 0);
  const std::string h = read_file(work + "/counter_sim.h");
  EXPECT_NE(h.find("typedef struct counter_inputs {\n  krevin_lane en;\n} counter_inputs;\n"), std::string::npos);
  EXPECT_NE(h.find("typedef struct counter_outputs {\n  krevin_lane q0;\n  krevin_lane q1;\n  krevin_lane q2;\n"
                   "  krevin_lane carry;\n} counter_outputs;\n"),
            std::string::npos);
  EXPECT_NE(h.find("typedef struct counter_state {\n  // registers\n  krevin_lane r0;\n  krevin_lane r1;\n"
                   "  krevin_lane r2;\n"),
            std::string::npos);
  EXPECT_NE(h.find("void counter_reset(counter_state *s);\n"), std::string::npos);
  EXPECT_NE(h.find("void counter_step(counter_state *s, const counter_inputs *in, counter_outputs *out);\n"),
            std::string::npos);
  EXPECT_NE(h.find("#ifndef counter_SIM_H\n#define counter_SIM_H\n"), std::string::npos);
  EXPECT_NE(h.find("#ifdef __cplusplus\nextern \"C\" {\n#endif\n"), std::string::npos);
  run_command("rm -rf " + shell_quote(work));
}

}  // namespace
