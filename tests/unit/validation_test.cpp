// Validation at scale: random models through every target at levels 0, 1
// and 2. Each run must exit 0 and write only the lines the run itself
// writes; the C, C#, VHDL, SystemC and Verilog outputs are compiled and simulated
// against the reference simulator, and the formulas of the documentation,
// LaTeX, LUSTRE, ESTEREL, MIRAL and SystemC files are read back and checked
// against the model's functions.
//
// KREVIN_SEEDS sets the number of seeds (default below), KREVIN_FIRST_SEED
// the first one; bench/soak.sh runs thousands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "tests/support/all_targets.h"
#include "tests/support/random_model.h"

namespace {

const int kDefaultSeeds = 200;
const int kGroups = 8;  // seeds are split into this many tests, which ctest runs side by side
const int kSteps = 40;

class RandomModels : public ::testing::TestWithParam<int>
{
};

TEST_P(RandomModels, EveryTargetAtEveryLevelBehavesAsTheModel)
{
  int seeds = env_int("KREVIN_SEEDS", kDefaultSeeds);
  int first = env_int("KREVIN_FIRST_SEED", 1);
  int group = GetParam();
  scratch_dir work("validation");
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
      // Level 2 also with "-awaited" and "-bac", which change nothing but their lines.
      target_run r = run_every_target(rm.blif, model, dir, base, level, label, kSteps, level == 2);
      expect_clean_run(r);
      if (r.run.exit_code != 0) continue;
      for (formula_target t : kFormulaTargets) EXPECT_EQ(formula_file_fault(r, t), "") << label;
      models.push_back(r.files);
    }
  }
  for (code_target t :
       {code_target::c, code_target::csharp, code_target::vhdl, code_target::systemc, code_target::verilog,
        code_target::vhdl_rtl})
    expect_simulations_agree(t, work.path, models);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomModels, ::testing::Range(0, kGroups));

}  // namespace

namespace {

// ---- the judges themselves

// The generator makes every kind of model part the validation is meant to
// cover, over the default seeds.
TEST(RandomModelGenerator, CoversEveryKindOfModelPart)
{
  std::map<std::string, int> seen;
  for (unsigned seed = 1; seed <= 160; seed++) {
    random_model rm = make_random_model(seed, random_model_options());
    EXPECT_EQ(make_random_model(seed, random_model_options()).blif, rm.blif) << "not reproducible";
    blif_model m;
    std::string error;
    ASSERT_TRUE(parse_blif_model(rm.blif, m, error)) << seed << ": " << error;
    std::set<std::string> outputs(m.outputs.begin(), m.outputs.end()), nexts, read;
    std::map<std::string, int> depth;
    for (const blif_latch& l : m.latches) {
      nexts.insert(l.next);
      seen[l.init ? "register init 1" : "register init 0"]++;
    }
    std::set<std::pair<std::vector<std::string>, std::vector<std::string>>> bodies;
    std::set<std::string> defined_so_far;
    for (const blif_cover& c : m.covers) {
      std::vector<std::string> fanin(c.names.begin(), c.names.end() - 1);
      for (const std::string& f : fanin) {
        read.insert(f);
        if (m.covers.size() > 1 && !defined_so_far.count(f)) {
          for (const blif_cover& later : m.covers)
            if (later.names.back() == f) seen["block read before its definition"]++;
        }
      }
      defined_so_far.insert(c.names.back());
      if (fanin.empty()) seen["constant block"]++;
      if (c.rows.empty()) seen["block without rows"]++;
      bool off = false, dash = false;
      for (const std::string& r : c.rows) {
        if (r.size() == c.names.size() && r.back() == '0') off = true;
        if (r.substr(0, fanin.size()).find('-') != std::string::npos) dash = true;
      }
      seen[off ? "OFF-set cover" : "ON-set cover"]++;
      if (dash) seen["don't-care"]++;
      if (!bodies.insert({fanin, c.rows}).second && !fanin.empty()) seen["shared function"]++;
    }
    // Longest chain of blocks.
    std::map<std::string, const blif_cover*> cover_of;
    for (const blif_cover& c : m.covers) cover_of[c.names.back()] = &c;
    std::function<int(const std::string&, int)> level = [&](const std::string& n, int guard) -> int {
      auto c = cover_of.find(n);
      if (c == cover_of.end() || guard > 50) return 0;
      int d = 0;
      for (size_t i = 0; i + 1 < c->second->names.size(); i++) d = std::max(d, level(c->second->names[i], guard + 1));
      return d + 1;
    };
    int deepest = 0;
    for (const blif_cover& c : m.covers) deepest = std::max(deepest, level(c.names.back(), 0));
    if (deepest >= 3) seen["three levels or more"]++;
    for (const std::string& o : outputs)
      if (read.count(o)) seen["output read by an equation"]++;
    for (const std::string& n : nexts)
      if (read.count(n)) seen["next-state signal read by an equation"]++;
    if (m.inputs.empty()) seen["no input"]++;
    if (m.outputs.empty()) seen["no output"]++;
    if (m.latches.empty()) seen["no register"]++;
  }
  for (const char* part :
       {"register init 0", "register init 1", "block read before its definition", "constant block", "block without rows",
        "OFF-set cover", "ON-set cover", "don't-care", "shared function", "three levels or more",
        "output read by an equation", "next-state signal read by an equation", "no input", "no output", "no register"})
    EXPECT_GE(seen[part], 5) << part;
}

const char kJudgedModel[] =
    ".model judged\n.inputs a b\n.outputs o p\n.latch n r 1\n"
    ".names a b t\n1- 1\n-0 1\n.names t r o\n11 1\n.names a o n\n10 1\n01 1\n.names r p\n0 1\n.end\n";

// A file that says something else than the model is caught: the read-back
// check and the simulations are only worth what they reject.
TEST(Judges, FormulaCheckRejectsWhatTheModelDoesNotSay)
{
  scratch_dir work("judges");
  blif_model model;
  std::string error;
  ASSERT_TRUE(parse_blif_model(kJudgedModel, model, error)) << error;
  target_run r = run_every_target(kJudgedModel, model, work.path, "judged", 0, "judged");
  expect_clean_run(r);
  const std::string doc_path = work.path + "/judged.doc";
  const std::string doc = read_file(doc_path);
  ASSERT_EQ(formula_file_fault(r, formula_target::doc), "");
  struct mutation
  {
    const char* from;
    const char* to;
  } mutations[] = {
      {"o = ", "p = "},                             // an equation under another name
      {"valeur initiale: true", "valeur initiale: false"},  // initial value
      {"prochaine valeur: n", "prochaine valeur: t"},         // next-state signal
      {"Sortie(s) booleenne(s): o, p", "Sortie(s) booleenne(s): o"},
      {"p = not r;", "p = r;"},                     // a literal
      {"p = not r;", "p = not q;"},                 // a name the model lacks
      {"p = not r;\n", ""},                          // a missing equation
  };
  for (const mutation& m : mutations) {
    std::string changed = doc;
    std::string::size_type at = changed.find(m.from);
    ASSERT_NE(at, std::string::npos) << m.from << "\n" << doc;
    changed.replace(at, std::string(m.from).size(), m.to);
    write_file(doc_path, changed);
    EXPECT_NE(formula_file_fault(r, formula_target::doc), "") << "not caught: " << m.from << " -> " << m.to;
  }
  write_file(doc_path, doc);
}

// A C file that reads a variable before it is set draws a diagnostic: the
// files of a combinational cycle do.
TEST(Judges, CompilerReportsAnUninitialisedRead)
{
  scratch_dir work("judges");
  const char blif[] = ".model cyc\n.inputs a\n.outputs o\n.names c2 a c1\n1- 1\n-1 1\n.names c1 a c2\n10 1\n01 1\n"
                      ".names c1 o\n1 1\n.end\n";
  blif_model model;
  std::string error;
  ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
  target_run r = run_every_target(blif, model, work.path, "cyc", 0, "cyc");
  ASSERT_EQ(r.run.exit_code, 0);
  batch_outcome o = run_c_batch(work.path, {r.files}, true);
  bool reported = false;
  for (const std::string& d : o.diagnostics)
    if (d.find("uninitialized") != std::string::npos) reported = true;
  EXPECT_TRUE(reported);
}

TEST(Judges, SimulationsRejectAChangedOutput)
{
  scratch_dir work("judges");
  blif_model model;
  std::string error;
  ASSERT_TRUE(parse_blif_model(kJudgedModel, model, error)) << error;
  target_run r = run_every_target(kJudgedModel, model, work.path, "judged", 0, "judged");
  expect_clean_run(r);
  // The inverter of p becomes a buffer in the C, C#, VHDL, SystemC, Verilog and synthesizable VHDL files.
  struct edit
  {
    code_target target;
    const char* file;
    const char* from;
    const char* to;
  } edits[] = {
      {code_target::c, ".c", "*judged_p= !", "*judged_p= "},
      {code_target::csharp, ".cs", "   p= !", "   p= "},
      {code_target::vhdl, ".vhd", "p <= not ", "p <= "},
      {code_target::systemc, "_sc.cc", "p = ! r;", "p = r;"},
      {code_target::verilog, ".v", "assign p = ~r;", "assign p = r;"},
      {code_target::vhdl_rtl, "_rtl.vhd", "  p <= not r;", "  p <= r;"},
  };
  for (const edit& e : edits) {
    std::string path = work.path + "/judged" + e.file;
    std::string text = read_file(path);
    std::string::size_type at = text.find(e.from);
    ASSERT_NE(at, std::string::npos) << e.from << "\n" << text;
    text.replace(at, std::string(e.from).size(), e.to);
    write_file(path, text);
    std::string dir = work.path + "/sim_" + std::to_string(static_cast<int>(e.target));
    run_command("mkdir -p " + shell_quote(dir));
    batch_outcome o;
    switch (e.target) {
      case code_target::c: o = run_c_batch(dir, {r.files}, true); break;
      case code_target::csharp: o = run_csharp_batch(dir, {r.files}); break;
      case code_target::vhdl: o = run_vhdl_batch(dir, {r.files}); break;
      case code_target::systemc: o = run_systemc_batch(dir, {r.files}); break;
      case code_target::verilog: o = run_verilog_batch(dir, {r.files}); break;
      case code_target::vhdl_rtl: o = run_vhdl_rtl_batch(dir, {r.files}); break;
    }
    EXPECT_EQ(o.error, "") << code_target_name(e.target);
    EXPECT_EQ(o.mismatches.size(), 1u) << code_target_name(e.target) << " did not catch the change";
  }
}

}  // namespace
