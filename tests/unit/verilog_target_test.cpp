// The Verilog target: the spelling of names, the shape of the file, and the
// benchmark circuits' modules read and synthesized by Yosys, simulated by
// Icarus Verilog against the reference simulator and proven equivalent to
// their BLIF by ABC. Each tool runs once over all circuits.
#include <gtest/gtest.h>


#include <algorithm>
#include <map>
#include <sstream>

#include "tests/support/all_targets.h"
#include "tests/support/testutil.h"

namespace {

// A name as the file spells it, back to the name itself.
std::string unescaped(const std::string& spelled)
{
  std::string name = trim(spelled);
  return name.size() > 1 && name[0] == '\\' ? name.substr(1) : name;
}

// The clock and reset of a module, read from its clocked block; "clk" and
// "reset" for a module without registers.
struct clocking
{
  std::string clk = "clk", reset = "reset";
};

clocking read_clocking(const std::string& verilog)
{
  clocking c;
  for (const std::string& l : text_lines(verilog)) {
    const std::string always = "  always @(posedge ";
    if (!starts_with(l, always)) continue;
    std::string rest = l.substr(always.size());
    c.clk = rest.substr(0, rest.find(" or negedge "));
    c.reset = rest.substr(c.clk.size() + 12, rest.size() - c.clk.size() - 13);
  }
  return c;
}

// Yosys's BLIF of a module with its reset held inactive, made comparable with
// the model's: without the clock input, and each flip-flop with reset (a cell
// $_DFF_PN0_ or $_DFF_PN1_) a latch whose initial value is its reset value,
// kept in reset_values by register.
std::string comparable_blif(const std::string& yosys_blif, const std::string& clk,
                            std::map<std::string, int>& reset_values)
{
  std::string out;
  for (const std::string& l : text_lines(yosys_blif)) {
    std::istringstream words(l);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (!w.empty() && w[0] == ".inputs") {
      out += ".inputs";
      for (size_t k = 1; k < w.size(); k++)
        if (w[k] != clk) out += " " + w[k];
      out += "\n";
    } else if (w.size() == 6 && w[0] == ".subckt" && starts_with(w[1], "$_DFF_PN")) {
      const std::string d = w[3].substr(2), q = w[4].substr(2);
      reset_values[q] = w[1] == "$_DFF_PN1_" ? 1 : 0;
      out += ".latch " + d + " " + q + " " + std::to_string(reset_values[q]) + "\n";
    } else {
      out += l + "\n";
    }
  }
  return out;
}

struct checked_module
{
  std::string label, dir, base, blif;  // blif: the model the module must equal
  bool synthesize;                     // the whole Yosys synthesis, or reading and elaborating only
};

// One Yosys run over every module: synthesis (or elaboration) must pass its
// checks without a warning, and each module, its reset held inactive, is
// written back as BLIF into dir/base.yosys.blif.
std::string yosys_faults(const std::string& work, const std::vector<checked_module>& modules)
{
  std::string script;
  for (const checked_module& m : modules) {
    const std::string v = m.dir + "/" + m.base + ".v";
    const clocking c = read_clocking(read_file(v));
    // The synthesis stops before Yosys's own ABC step, which
    // EveryCircuitSynthesizes runs on every circuit.
    if (m.synthesize)
      script += "design -reset; read_verilog " + v + "; synth -noabc -top " + m.base +
                "; check -assert; select -assert-none t:$dlatch t:$_DLATCH_* t:$dlatchsr\n";
    script += "design -reset; read_verilog " + v + "; hierarchy -check -top " + m.base +
              "; proc; check -assert; select -assert-none t:$dlatch t:$dlatchsr; delete -port " + m.base + "/" +
              c.reset + "; connect -set " + c.reset + " 1'b1; techmap; write_blif " + m.dir + "/" + m.base +
              ".yosys.blif\n";
  }
  write_file(work + "/check.ys", script);
  run_result r = run_command("yosys -q -s check.ys", work);
  if (r.exit_code != 0 || !r.out.empty() || !r.err.empty()) return "yosys: " + (r.out + r.err).substr(0, 4000);
  return "";
}

// One ABC run proving each module's combinational part equal to its model's,
// registers matched by name; the reset values are compared with the model's
// initial values. The verdict per module: "" when proven equal.
std::vector<std::string> equivalence_verdicts(const std::string& work, const std::vector<checked_module>& modules)
{
  std::vector<std::string> verdicts(modules.size());
  std::string commands;
  for (size_t k = 0; k < modules.size(); k++) {
    const checked_module& m = modules[k];
    const std::string stem = m.dir + "/" + m.base;
    std::map<std::string, int> reset_values;
    write_file(stem + ".model.blif", m.blif);
    write_file(stem + ".cmp.blif",
               comparable_blif(read_file(stem + ".yosys.blif"), read_clocking(read_file(stem + ".v")).clk, reset_values));
    blif_model model;
    std::string error;
    if (!parse_blif_model(m.blif, model, error)) verdicts[k] = error;
    for (const blif_latch& l : model.latches) {
      auto v = reset_values.find(l.reg);
      if (v == reset_values.end() || v->second != (l.init == 1 ? 1 : 0))
        verdicts[k] = "register " + l.reg + " is not reset to its initial value";
    }
    commands += "echo @" + std::to_string(k) + "; cec " + stem + ".model.blif " + stem + ".cmp.blif; ";
  }
  write_file(work + "/check.abc", commands);
  run_result r = run_command("berkeley-abc -f check.abc", work);
  // What ABC says after each marker "@k", up to the next.
  std::vector<std::string> said(modules.size());
  long current = -1;
  for (const std::string& l : text_lines(r.out + r.err)) {
    std::string t = trim(l);
    if (t.size() > 1 && t[0] == '@') current = std::stol(t.substr(1));
    else if (current >= 0 && current < static_cast<long>(said.size())) said[current] += t + "\n";
  }
  for (size_t k = 0; k < modules.size(); k++)
    if (verdicts[k].empty() && said[k].find("Networks are equivalent") == std::string::npos)
      verdicts[k] = said[k].empty() ? "no verdict from abc" : said[k];
  return verdicts;
}

// Circuits up to this size (their BLIF) are checked: the few larger ones cost
// the tools most of their time and show nothing new.
const size_t kLargestBlif = 40000;
const size_t kLargestSynthesized = 8000;

TEST(VerilogBenchmarks, SynthesizedSimulatedAndProvenEquivalent)
{
  scratch_dir work("verilog_benchmarks");
  std::vector<checked_module> modules;
  std::vector<batch_model> simulated;
  int level = 0;
  for (const std::string& base : blif_bases_in(KREVIN_BENCHMARKS)) {
    const std::string blif = read_file(std::string(KREVIN_BENCHMARKS) + "/" + base + ".blif");
    if (blif.size() > kLargestBlif) continue;
    blif_model model;
    std::string error;
    ASSERT_TRUE(parse_blif_model(blif, model, error)) << base << ": " << error;
    write_file(work.path + "/" + base + ".blif", blif);
    level = (level + 1) % 3;
    run_result r = run_krevin({base, "-verilog", "-O" + std::to_string(level)}, work.path);
    ASSERT_EQ(r.exit_code, 0) << base << "\n" << r.err;
    const std::string v = read_file(work.path + "/" + base + ".v");
    for (const std::string& l : text_lines(v))
      EXPECT_TRUE(l.size() <= 100 || l.find(' ', 6) == std::string::npos) << base << ": long line " << l;
    modules.push_back({base + " -O" + std::to_string(level), work.path, base, blif, blif.size() <= kLargestSynthesized});
    batch_model b;
    b.dir = work.path;
    b.base = base;
    b.label = base;
    b.model = model;
    b.plan = make_plan(model, 30, 7);
    simulated.push_back(b);
  }
  ASSERT_GT(modules.size(), 50u);

  // A deliberately broken module: one product of s27 changed.
  const std::string broken_dir = work.path + "/broken";
  run_command("mkdir -p " + shell_quote(broken_dir));
  std::string s27 = read_file(work.path + "/s27.v");
  const std::string from = "assign li2 = ~pi2 & ~new_n21__;";
  ASSERT_NE(s27.find(from), std::string::npos) << s27;
  s27.replace(s27.find(from), from.size(), "assign li2 = ~pi2 | ~new_n21__;");
  write_file(broken_dir + "/s27.v", s27);
  modules.push_back({"broken s27", broken_dir, "s27", read_file(work.path + "/s27.blif"), false});

  ASSERT_EQ(yosys_faults(work.path, modules), "");
  std::vector<std::string> verdicts = equivalence_verdicts(work.path, modules);
  for (size_t k = 0; k + 1 < modules.size(); k++) EXPECT_EQ(verdicts[k], "") << modules[k].label;
  EXPECT_NE(verdicts.back().find("NOT EQUIVALENT"), std::string::npos) << "the broken module: " << verdicts.back();

  expect_simulations_agree(code_target::verilog, work.path, simulated);
}

// Yosys's whole synthesis, its own ABC step included, takes the module of
// every shared circuit (sequential and hard), four at a time. Yosys 0.23's
// ABC step stopped on an assertion for a wire named as ABC names its nodes
// (new_n<k>_), on ten circuits at -O3.
TEST(VerilogBenchmarks, EveryCircuitSynthesizes)
{
  scratch_dir work("verilog_synth");
  std::string list;
  for (const std::string dir : {std::string(KREVIN_BENCHMARKS), std::string(KREVIN_SOURCE_DIR) + "/benchmarks/hard"}) {
    const std::vector<std::string> bases = blif_bases_in(dir);
    ASSERT_FALSE(bases.empty()) << dir;
    for (const std::string& base : bases) {
      write_file(work.path + "/" + base + ".blif", read_file(dir + "/" + base + ".blif"));
      list += base + "\n";
    }
  }
  write_file(work.path + "/all.txt", list);
  run_result r = run_command("xargs -P4 -I{} sh -c '" + std::string(KREVIN_BIN) +
                                 " {} -verilog -O3 >/dev/null 2>&1 || echo {} not written; "
                                 "yosys -q -p \"read_verilog {}.v; synth -top {}\" >{}.synth.log 2>&1 || "
                                 "{ echo {}:; tail -n 3 {}.synth.log; }' < all.txt",
                             work.path);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_GT(std::count(list.begin(), list.end(), '\n'), 70);
}

// The names of ABC's nodes gain a trailing "_" (one more while the model has
// that name), SystemVerilog's keywords are escaped as Verilog's are, and the
// module still simulates as the model.
TEST(VerilogText, NamesOfAbcNodesAndSystemVerilogKeywords)
{
  const std::string blif = ".model abc\n.inputs a logic new_n22\n.outputs new_n3_ int\n.latch new_n1_ new_n2_ 0\n"
                           ".names a logic new_n1_\n11 1\n.names new_n2_ new_n1__ new_n3_\n10 1\n.names a new_n1__\n0 1\n"
                           ".names new_n2_ a int\n1- 1\n-1 1\n.names new_n22 new_n\n.end\n";
  scratch_dir work("verilog_abc_names");
  write_file(work.path + "/abc.blif", blif);
  run_result r = run_krevin({"abc", "-verilog"}, work.path);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string v = read_file(work.path + "/abc.v");
  EXPECT_NE(v.find("module abc(a, \\logic , new_n22, reset, clk, \\int , new_n3__);"), std::string::npos) << v;
  EXPECT_NE(v.find("  reg new_n2__;\n"), std::string::npos) << v;
  EXPECT_NE(v.find("  assign new_n1___ = a & \\logic ;\n"), std::string::npos) << v;
  EXPECT_NE(v.find("  assign new_n1__ = ~a;\n"), std::string::npos) << v;
  EXPECT_NE(v.find(" new_n22"), std::string::npos) << v;
  EXPECT_EQ(v.find("new_n22_"), std::string::npos) << v;
  blif_model model;
  std::string error;
  ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
  expect_simulations_agree(code_target::verilog, work.path, {batch_model{work.path, "abc", "abc", model, make_plan(model, 30, 3)}});
}

// Names Verilog does not take as they are are escaped; a model's own "clk"
// and "reset" push the module's clock and reset aside; the module still
// simulates as the model.
TEST(VerilogText, NamesEscapedOrAsTheyAre)
{
  const std::string blif =
      ".model names\n.inputs a[3] module clk\n.outputs reset x$1\n.latch n 1r 1\n"
      ".names a[3] module n\n11 1\n.names 1r clk reset\n10 1\n01 1\n.names n x$1\n0 1\n.end\n";
  scratch_dir work("verilog_names");
  write_file(work.path + "/names.blif", blif);
  run_result r = run_krevin({"names", "-verilog"}, work.path);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string v = read_file(work.path + "/names.v");
  EXPECT_NE(v.find("module names(\\a[3] , clk, \\module , reset_, clk_, reset, x$1);"), std::string::npos) << v;
  EXPECT_NE(v.find("  reg \\1r ;"), std::string::npos) << v;
  EXPECT_NE(v.find("  always @(posedge clk_ or negedge reset_)"), std::string::npos) << v;
  blif_model model;
  std::string error;
  ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
  batch_model b{work.path, "names", "names", model, make_plan(model, 30, 3)};
  expect_simulations_agree(code_target::verilog, work.path, {b});
}

// A base name with a blank, which no Verilog identifier holds, still gives a
// module: the blank becomes "_".
TEST(VerilogText, BaseNameWithABlank)
{
  scratch_dir work("verilog_blank");
  write_file(work.path + "/my m.blif", ".model m\n.inputs a\n.outputs o\n.names a o\n0 1\n.end\n");
  run_result r = run_krevin({"my m", "-verilog"}, work.path);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string v = read_file(work.path + "/my m.v");
  EXPECT_NE(v.find("module my_m(a, reset, clk, o);"), std::string::npos) << v;
  if (run_command("command -v iverilog").exit_code == 0)
    EXPECT_EQ(run_command("iverilog -o /dev/null " + shell_quote(work.path + "/my m.v")).exit_code, 0);
}

}  // namespace
