// The synthesizable VHDL target: the text of a small model and the names it
// spells, and the benchmark circuits' entities synthesized by GHDL, simulated
// by GHDL against the reference simulator and proven equivalent to their BLIF
// by ABC (GHDL's netlist as Verilog, read by Yosys). Each tool runs once, or
// a few at a time, over all circuits.
#include <gtest/gtest.h>


#include <algorithm>
#include <regex>
#include <sstream>

#include "tests/support/all_targets.h"
#include "tests/support/testutil.h"

namespace {

// GHDL 2.0 writes a VHDL extended identifier \name\ into Verilog as it is,
// where an escaped Verilog identifier ends at a blank: \name\; would run on.
std::string escapes_closed(const std::string& verilog)
{
  return std::regex_replace(verilog, std::regex(R"(\\([^\\\s]+)\\)"), "\\$1 ");
}

// Yosys's BLIF of a netlist with its reset held inactive: without the clock,
// each flip-flop (a cell $_DFF_PN0_ or $_DFF_PN1_, its reset tied off) a
// latch whose initial value is its reset value, and a latch that nothing
// reads, so that ABC takes a network whose registers synthesis removed.
std::string comparable_blif(const std::string& yosys_blif)
{
  std::string out;
  for (const std::string& l : text_lines(yosys_blif)) {
    std::istringstream words(l);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (!w.empty() && w[0] == ".inputs") {
      out += ".inputs";
      for (size_t k = 1; k < w.size(); k++)
        if (w[k] != "clk") out += " " + w[k];
      out += "\n";
    } else if (w.size() == 6 && w[0] == ".subckt" && starts_with(w[1], "$_DFF_P")) {
      out += ".latch " + w[3].substr(2) + " " + w[4].substr(2) + " " + w[1].substr(w[1].size() - 2, 1) + "\n";
    } else if (!w.empty() && w[0] == ".end") {
      break;
    } else {
      out += l + "\n";
    }
  }
  return out + ".latch krevin_unread_d krevin_unread 0\n.names krevin_unread_d\n.end\n";
}

std::string with_unread_latch(const std::string& blif)
{
  std::string out;
  for (const std::string& l : text_lines(blif)) {
    if (trim(l) == ".end") break;
    out += l + "\n";
  }
  return out + ".latch krevin_unread_d krevin_unread 0\n.names krevin_unread_d\n.end\n";
}

// Circuits up to this size (their BLIF) are simulated and proven equivalent:
// the few larger ones cost the tools most of their time and show nothing new.
const size_t kLargestChecked = 40000;

TEST(VhdlRtlBenchmarks, SynthesizedSimulatedAndProvenEquivalent)
{
  scratch_dir work("vhdl_rtl_benchmarks");
  std::vector<std::string> all, checked;
  std::vector<batch_model> simulated;
  for (const std::string& base : blif_bases_in(KREVIN_BENCHMARKS)) {
    const std::string blif = read_file(std::string(KREVIN_BENCHMARKS) + "/" + base + ".blif");
    write_file(work.path + "/" + base + ".blif", blif);
    run_result r = run_krevin({base, "-vhdl-rtl", "-O3"}, work.path);
    ASSERT_EQ(r.exit_code, 0) << base << "\n" << r.err;
    ASSERT_NE(read_file(work.path + "/" + base + "_rtl.vhd").find("\nentity " + base + " is\n"), std::string::npos)
        << base;
    all.push_back(base);
    if (blif.size() > kLargestChecked) continue;
    checked.push_back(base);
    blif_model model;
    std::string error;
    ASSERT_TRUE(parse_blif_model(blif, model, error)) << base << ": " << error;
    simulated.push_back(batch_model{work.path, base, base, model, make_plan(model, 30, 5)});
  }
  ASSERT_GT(all.size(), 50u);

  // A deliberately broken entity: one product of s27 changed.
  run_command("mkdir -p broken", work.path);
  std::string s27 = read_file(work.path + "/s27_rtl.vhd");
  const std::string from = "li2 <= not pi2 and not \\new_n21_\\;";
  ASSERT_NE(s27.find(from), std::string::npos) << s27;
  s27.replace(s27.find(from), from.size(), "li2 <= not pi2 or not \\new_n21_\\;");
  write_file(work.path + "/broken/s27_rtl.vhd", s27);
  write_file(work.path + "/broken/s27.blif", read_file(work.path + "/s27.blif"));

  // Every circuit synthesizes, four at a time; the names of those that do not
  // are printed.
  std::string list;
  for (const std::string& b : all) list += b + "\n";
  list += "broken/s27\n";
  write_file(work.path + "/all.txt", list);
  run_result synth = run_command(
      "xargs -P4 -I{} sh -c 'e=$(basename {}); ghdl --synth --std=93 --out=verilog {}_rtl.vhd -e $e > {}.ghdl.v 2> {}.ghdl.err "
      "|| echo {}' < all.txt",
      work.path);
  EXPECT_EQ(synth.out, "") << synth.err;

  // The netlists as BLIF, through Yosys in one run, then one ABC run that
  // proves each equal to its model, registers and all, from their initial
  // (reset) values.
  checked.push_back("broken/s27");
  std::string script, commands;
  for (size_t k = 0; k < checked.size(); k++) {
    const std::string& b = checked[k];
    const std::string e = b.substr(b.rfind('/') + 1);
    write_file(work.path + "/" + b + ".netlist.v", escapes_closed(read_file(work.path + "/" + b + ".ghdl.v")));
    script += "design -reset; read_verilog " + b + ".netlist.v; hierarchy -check -top " + e +
              "; proc; check -assert; delete -port " + e + "/reset; connect -set reset 1'b1; techmap; opt_clean; "
              "write_blif " + b + ".yosys.blif\n";
  }
  write_file(work.path + "/check.ys", script);
  run_result y = run_command("yosys -q -s check.ys", work.path);
  ASSERT_EQ(y.exit_code, 0) << (y.out + y.err).substr(0, 4000);
  for (size_t k = 0; k < checked.size(); k++) {
    const std::string& b = checked[k];
    write_file(work.path + "/" + b + ".cmp.blif", comparable_blif(read_file(work.path + "/" + b + ".yosys.blif")));
    write_file(work.path + "/" + b + ".model.blif", with_unread_latch(read_file(work.path + "/" + b + ".blif")));
    commands += "echo @" + std::to_string(k) + "; dsec " + b + ".model.blif " + b + ".cmp.blif; ";
  }
  write_file(work.path + "/check.abc", commands);
  run_result r = run_command("berkeley-abc -f check.abc", work.path);
  std::vector<std::string> said(checked.size());
  long current = -1;
  for (const std::string& l : text_lines(r.out + r.err)) {
    const std::string t = trim(l);
    if (t.size() > 1 && t[0] == '@') current = std::stol(t.substr(1));
    else if (current >= 0 && current < static_cast<long>(said.size())) said[current] += t + "\n";
  }
  for (size_t k = 0; k + 1 < checked.size(); k++)
    EXPECT_NE(said[k].find("Networks are equivalent"), std::string::npos) << checked[k] << ": " << said[k];
  EXPECT_NE(said.back().find("NOT EQUIVALENT"), std::string::npos) << "the broken entity: " << said.back();

  expect_simulations_agree(code_target::vhdl_rtl, work.path, simulated);
}

// The file of a small model, checked by hand: the ports of the Verilog
// module, registers then the other signals, the equations in evaluation
// order as sums of products, the registers' process.
TEST(VhdlRtlText, SmallModelByteForByte)
{
  scratch_dir work("vhdl_rtl_gold");
  write_file(work.path + "/gold.blif", ".model gold\n.inputs b a\n.outputs y z\n.latch n r 1\n.names a b t\n11 1\n"
                                       ".names t r y\n1- 1\n-1 1\n.names a z\n0 1\n.names t n\n1 1\n.end\n");
  ASSERT_EQ(run_krevin({"gold", "-vhdl-rtl", "-O3"}, work.path).exit_code, 0);
  EXPECT_EQ(read_file(work.path + "/gold_rtl.vhd"), R"(-- Synthesizable VHDL generation from gold, written by krevin

library ieee;
use ieee.std_logic_1164.all;

entity gold is
  port(
    a, b : in std_logic;
    reset, clk : in std_logic;
    y, z : out std_logic);
end gold;

architecture rtl of gold is
  signal r : std_logic;
  signal n, t : std_logic;
begin
  z <= not a;
  t <= a and b;
  n <= t;
  y <= r or t;

  process (clk, reset)
  begin
    if reset = '0' then
      r <= '1';
    elsif rising_edge(clk) then
      r <= n;
    end if;
  end process;
end rtl;
)");
}

// Names VHDL does not take, or that meet the file's own in some letter case,
// are extended identifiers; an output read back is computed into a signal of
// its own, named apart from every other; a sum that mixes "and" and "or" is
// parenthesized; a constant and an undefined signal are '0' or '1'.
TEST(VhdlRtlText, NamesHoldersAndShapes)
{
  scratch_dir work("vhdl_rtl_names");
  const std::string blif = ".model names\n.inputs Reset CLK a.b\n.outputs y rtl k\n.latch y q 0\n.latch n std_logic 1\n"
                           ".names Reset CLK a.b y\n1-- 1\n-11 1\n.names y q n\n10 1\n"
                           ".names a.b y_value\n0 1\n.names y_value std_logic n rtl\n111 1\n.names k\n1\n.end\n";
  write_file(work.path + "/names.blif", blif);
  ASSERT_EQ(run_krevin({"names", "-vhdl-rtl", "-O3"}, work.path).exit_code, 0);
  const std::string v = read_file(work.path + "/names_rtl.vhd");
  for (const char* line : {"    \\CLK\\, \\Reset\\, \\a.b\\ : in std_logic;\n", "    reset, clk : in std_logic;\n",
                           "    k, \\rtl\\, y : out std_logic);\n", "  signal q, \\std_logic\\ : std_logic;\n",
                           "  signal y_value1 : std_logic;\n", "  y_value1 <= (\\CLK\\ and \\a.b\\) or (\\Reset\\);\n",
                           "  y <= y_value1;\n", "  n <= not q and y_value1;\n", "  k <= '1';\n",
                           "      q <= y_value1;\n", "      \\std_logic\\ <= '1';\n"})
    EXPECT_NE(v.find(line), std::string::npos) << line << v;
  blif_model model;
  std::string error;
  ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
  expect_simulations_agree(code_target::vhdl_rtl, work.path,
                           {batch_model{work.path, "names", "names", model, make_plan(model, 30, 3)}});
}

}  // namespace
