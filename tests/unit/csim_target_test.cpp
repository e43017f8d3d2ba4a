// The simulation model (-csim) of every shared circuit, built as C and as
// C++ with every warning an error, in its 64-lane and its one-lane form,
// driven with 64 random stimulus streams at once (stream k on bit k) and
// compared lane by lane with the reference simulator; and the generated
// interface of a small model, by hand.
#include <gtest/gtest.h>

#include <dirent.h>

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
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 5 && n.compare(n.size() - 5, 5, ".blif") == 0) found.push_back({dir, n.substr(0, n.size() - 5)});
      }
      closedir(d);
    }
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
std::string driver_source(const std::string& module, const std::vector<std::string>& inputs,
                          const std::vector<std::string>& outputs)
{
  std::ostringstream d;
  const size_t ni = inputs.size(), no = outputs.size();
  d << "#include <stdio.h>\n#include <stdlib.h>\n#include \"" << module << "_sim.h\"\n"
    << "#if KREVIN_SIM_LANES == 1\n#define MODELS 64\n#else\n#define MODELS 1\n#endif\n"
    << "static " << module << "_state st[MODELS];\n"
    << "int main(void)\n{\n  char tok[64];\n  unsigned long long w[" << (ni ? ni : 1) << "], o[" << (no ? no : 1)
    << "];\n  int k;\n  size_t i;\n  " << module << "_inputs in;\n  " << module << "_outputs out;\n"
    << "  for (k = 0; k < MODELS; k++) " << module << "_reset(&st[k]);\n"
    << "  while (scanf(\"%63s\", tok) == 1) {\n"
    << "    if (tok[0] == 'R') {\n      for (k = 0; k < MODELS; k++) " << module << "_reset(&st[k]);\n"
    << "      continue;\n    }\n"
    << "    for (i = 0; i < " << ni << "; i++) if (scanf(\"%llx\", &w[i]) != 1) return 2;\n"
    << "    for (i = 0; i < " << no << "; i++) o[i] = 0;\n"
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
    << "    for (i = 0; i < " << no << "; i++) printf(\" %016llx\", o[i]);\n    printf(\"\\n\");\n  }\n"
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

class CsimCircuits : public ::testing::TestWithParam<circuit>
{
};

TEST_P(CsimCircuits, BuildsCleanAsCAndCppAndEveryLaneBehavesAsTheCircuit)
{
  const circuit c = GetParam();
  const std::string blif = read_file(c.dir + "/" + c.name + ".blif");
  blif_model model;
  std::string error;
  ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
  const std::string work = make_temp_dir("csim");
  write_file(work + "/" + c.name + ".blif", blif);
  run_result r = run_krevin({c.name, "-csim"}, work);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string header = read_file(work + "/" + c.name + "_sim.h");
  const std::map<std::string, std::string> renamed = head_renamings(header, "//");
  auto module = renamed.find("module ");
  const std::string spelled_module = module == renamed.end() ? c.name : module->second;
  const std::vector<std::string> inputs = each_once(model.inputs), outputs = each_once(model.outputs);
  std::vector<std::string> in_fields, out_fields;
  for (const std::string& i : inputs) in_fields.push_back(spelled_as(renamed, i));
  for (const std::string& o : outputs) out_fields.push_back(spelled_as(renamed, o));
  write_file(work + "/driver.c", driver_source(spelled_module, in_fields, out_fields));

  // Small step counts: the reference simulator is the slow part on the large circuits.
  const int steps = model.covers.size() > 5000 ? 6 : model.covers.size() > 500 ? 16 : 40;
  const lane_runs expected = run_reference(model, inputs, outputs, steps);
  write_file(work + "/stimuli.txt", expected.script);

  const std::string files = shell_quote(c.name + "_sim.c") + " driver.c";
  const std::string strict = " -Wall -Wextra -Werror -fdiagnostics-plain-output ";
  struct build
  {
    std::string label, command;
  };
  const std::vector<build> builds = {
      {"C, 64 lanes", "gcc -std=c99 -O1" + strict + "-o sim64 " + files},
      {"C++, 64 lanes", "g++ -std=c++17 -O0" + strict + "-o simcpp -x c++ " + files},
      {"C, one lane", "gcc -std=c99 -O0 -DKREVIN_SIM_LANES=1" + strict + "-o sim1 " + files},
      {"C++, one lane", "g++ -std=c++17 -O0 -DKREVIN_SIM_LANES=1" + strict + "-o simcpp1 -x c++ " + files}};
  // All four at once.
  std::string all;
  for (size_t b = 0; b < builds.size(); b++)
    all += "(" + builds[b].command + " > build" + std::to_string(b) + ".txt 2>&1; echo $? > build" +
           std::to_string(b) + ".rc) & ";
  run_command(all + "wait", work);
  const char* const programs[] = {"./sim64", "./simcpp", "./sim1", "./simcpp1"};
  for (size_t b = 0; b < builds.size(); b++) {
    const std::string n = std::to_string(b);
    if (read_file(work + "/build" + n + ".rc") != "0\n") {
      ADD_FAILURE() << c.name << ", " << builds[b].label << ": " << read_file(work + "/build" + n + ".txt").substr(0, 3000);
      continue;
    }
    run_result sim = run_command(std::string(programs[b]) + " < stimuli.txt", work);
    EXPECT_EQ(sim.exit_code, 0) << c.name << ", " << builds[b].label;
    EXPECT_EQ(lane_difference(expected, sim.out, outputs), "") << c.name << ", " << builds[b].label;
  }
  run_command("rm -rf " + shell_quote(work));
}

INSTANTIATE_TEST_SUITE_P(Benchmarks, CsimCircuits, ::testing::ValuesIn(circuits()),
                         [](const ::testing::TestParamInfo<circuit>& info) { return info.param.name; });

TEST(CsimCircuitList, AllThere) { EXPECT_GE(circuits().size(), 75u); }

}  // namespace
