// BLIF as synthesis tools write it: Yosys (with its flip-flops made plain
// .latch lines, and with its own cells) and ABC (reading Yosys's file) from small Verilog designs.
// Icarus simulates each design on random steps; the BLIF must give the same
// outputs under the reference simulator, and the program's documentation of
// the BLIF must agree with that simulator. One Yosys, one ABC and one Icarus
// run serve every design.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/all_targets.h"
#include "tests/support/formula_check.h"
#include "tests/support/refsim.h"
#include "tests/support/testutil.h"

namespace {

const std::vector<std::string> designs = {"counter", "shift", "fsm"};
const int steps = 40;

std::string verilog_path(const std::string& design)
{
  return std::string(KREVIN_FIXTURES) + "/verilog/" + design + ".v";
}

// A test bench of every design: each step sets the inputs, prints
// "design step outputs" and gives one rising clock edge.
std::string test_bench(const std::vector<blif_model>& models, const std::vector<std::vector<signal_values>>& stimuli)
{
  std::ostringstream tb;
  tb << "module tb;\n  reg clk = 0;\n";
  for (size_t d = 0; d < models.size(); d++) {
    tb << "  " << designs[d] << " " << designs[d] << "_dut(.clk(clk)";
    for (const std::string& i : models[d].inputs)
      if (i != "clk") tb << ", ." << i << "(" << designs[d] << "_" << i << ")";
    tb << ");\n";
    for (const std::string& i : models[d].inputs)
      if (i != "clk") tb << "  reg " << designs[d] << "_" << i << " = 0;\n";
  }
  tb << "  initial begin\n";
  for (int s = 0; s < steps; s++) {
    for (size_t d = 0; d < models.size(); d++)
      for (const std::string& i : models[d].inputs)
        if (i != "clk") tb << "    " << designs[d] << "_" << i << " = " << stimuli[d][s].at(i) << ";\n";
    tb << "    #1;\n";
    for (size_t d = 0; d < models.size(); d++) {
      tb << "    $display(\"" << designs[d] << " " << s << " ";
      for (size_t o = 0; o < models[d].outputs.size(); o++) tb << "%b";
      tb << "\"";
      for (const std::string& o : models[d].outputs) tb << ", " << designs[d] << "_dut." << o;
      tb << ");\n";
    }
    tb << "    clk = 1; #1 clk = 0;\n";
  }
  tb << "  end\nendmodule\n";
  return tb.str();
}

TEST(SynthesisFlows, YosysAndAbcFilesBehaveLikeTheDesign)
{
  if (run_command("command -v yosys && command -v berkeley-abc && command -v iverilog && command -v vvp").exit_code)
    GTEST_SKIP() << "yosys, berkeley-abc, iverilog or vvp is missing";
  scratch_dir dir("synthesis_flows");

  // Yosys writes each design twice: with its own flip-flop cells, then with
  // plain .latch lines; ABC rewrites the plain file.
  std::string yosys, abc;
  for (const std::string& d : designs) {
    yosys += "design -reset; read_verilog " + verilog_path(d) + "; synth -top " + d + "; write_blif " + d +
             "_cells.blif; dfflegalize -cell $_DFF_P_ 01; write_blif " + d + "_yosys.blif; ";
    abc += "read_blif " + d + "_yosys.blif; strash; dc2; write_blif " + d + "_abc.blif; ";
  }
  run_result y = run_command("yosys -q -p " + shell_quote(yosys), dir.path);
  ASSERT_EQ(0, y.exit_code) << y.err;
  run_result a = run_command("berkeley-abc -c " + shell_quote(abc), dir.path);
  ASSERT_EQ(0, a.exit_code) << a.err;

  std::vector<blif_model> models(designs.size());
  std::vector<std::vector<signal_values>> stimuli;
  std::string error;
  for (size_t d = 0; d < designs.size(); d++) {
    ASSERT_TRUE(parse_blif_model(read_file(dir.path + "/" + designs[d] + "_yosys.blif"), models[d], error)) << error;
    stimuli.push_back(random_stimuli(models[d], steps, 11 + d));
  }
  write_file(dir.path + "/tb.v", test_bench(models, stimuli));
  std::string sources = " tb.v";
  for (const std::string& d : designs) sources += " " + shell_quote(verilog_path(d));
  run_result icarus = run_command("iverilog -o tb.vvp" + sources + " && vvp -n tb.vvp", dir.path);
  ASSERT_EQ(0, icarus.exit_code) << icarus.err << icarus.out;

  for (size_t d = 0; d < designs.size(); d++)
    for (const std::string flow : {"yosys", "abc"}) {
      const std::string base = designs[d] + "_" + flow;
      SCOPED_TRACE(base);
      blif_model m;
      ASSERT_TRUE(parse_blif_model(read_file(dir.path + "/" + base + ".blif"), m, error)) << error;
      ASSERT_EQ(models[d].outputs, m.outputs);
      ref_simulator sim(m);
      sim.reset();
      std::string trace;
      for (int s = 0; s < steps; s++) {
        signal_values out = sim.step(stimuli[d][s]);
        trace += designs[d] + " " + std::to_string(s) + " ";
        for (const std::string& o : m.outputs) trace += std::to_string(out.at(o));
        trace += "\n";
      }
      std::string design_trace;
      for (const std::string& line : text_lines(icarus.out))
        if (starts_with(line, designs[d] + " ")) design_trace += line + "\n";
      EXPECT_EQ(design_trace, trace);

      run_result r = run_krevin({base, "-doc"}, dir.path);
      ASSERT_EQ(0, r.exit_code) << r.err;
      read_as_the_program_does(m);
      file_automaton doc;
      ASSERT_EQ("", read_formula_file(formula_target::doc, read_file(dir.path + "/" + base + ".doc"), "",
                                      model_names(m), doc));
      EXPECT_EQ("", check_formula_file(doc, m, random_stimuli(m, 16, 5)));
    }

  // Yosys's own flip-flop cells are read too (tests/unit/yosys_cells_test.cpp judges their behaviour).
  for (const std::string& d : designs) {
    run_result cells = run_krevin({d + "_cells", "-doc"}, dir.path);
    EXPECT_EQ(0, cells.exit_code) << cells.err;
  }
}

}  // namespace
