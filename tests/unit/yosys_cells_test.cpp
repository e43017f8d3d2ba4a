// Yosys's internal cells as the reader knows them, judged by Yosys's own
// simulation models (simcells.v): each cell of that library is one model of
// a single instance, which the program writes as Verilog; Icarus runs every
// generated module beside the library's cell on the same random inputs.
// Gates and latches are compared while the inputs hold, flip-flops after
// each clock edge (an asynchronous control is read as synchronous, so the
// two agree from the edge on).
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/all_targets.h"
#include "tests/support/testutil.h"

namespace {

const char* const simcells = "/usr/share/yosys/simcells.v";

struct library_cell
{
  std::string name;                 // "$_DFFE_PN_"
  std::vector<std::string> inputs;  // every port but the output
  std::string output;
  bool flip_flop = false, falling = false, holds = false;
};

// The cells of simcells.v and their ports, but the tri-state buffer and the
// flip-flop of the formal global clock, which Icarus does not simulate.
std::vector<library_cell> cells_of(const std::string& text)
{
  std::vector<library_cell> cells;
  const std::regex module("module \\\\\\$_([A-Z0-9_]+)_ \\(([^)]*)\\);");
  for (std::sregex_iterator m(text.begin(), text.end(), module), end; m != end; ++m) {
    library_cell c;
    c.name = "$_" + (*m)[1].str() + "_";
    if (c.name == "$_TBUF_" || c.name == "$_FF_") continue;
    std::istringstream ports(std::regex_replace((*m)[2].str(), std::regex(","), " "));
    for (std::string p; ports >> p;) {
      if (p == "Q" || p == "Y") c.output = p;
      else c.inputs.push_back(p);
    }
    c.flip_flop = c.name.find("DFF") != std::string::npos;
    c.holds = c.flip_flop || c.name.find("DLATCH") != std::string::npos || c.name.substr(0, 5) == "$_SR_";
    // The clock's polarity is the first letter after the type.
    c.falling = c.flip_flop && c.name[c.name.find('_', 2) + 1] == 'N';
    cells.push_back(c);
  }
  return cells;
}

TEST(YosysCells, BehaveAsYosysSimulationModels)
{
  if (run_command("command -v iverilog && command -v vvp && test -f " + std::string(simcells)).exit_code)
    GTEST_SKIP() << "iverilog, vvp or Yosys's simcells.v is missing";
  scratch_dir dir("yosys_cells");
  const std::vector<library_cell> cells = cells_of(read_file(simcells));
  ASSERT_GT(cells.size(), 140u);

  const int steps = 40;
  std::mt19937 random(7);
  std::ostringstream decl, init, body;
  std::vector<std::string> sources;
  for (size_t k = 0; k < cells.size(); k++) {
    const library_cell& c = cells[k];
    const std::string base = "cell" + std::to_string(k);
    std::string blif = ".model " + base + "\n.inputs";
    for (const std::string& p : c.inputs) blif += " i_" + p;
    blif += "\n.outputs o_" + c.output + "\n.subckt " + c.name;
    for (const std::string& p : c.inputs) blif += " " + p + "=i_" + p;
    blif += " " + c.output + "=o_" + c.output + "\n.end\n";
    write_file(dir.path + "/" + base + ".blif", blif);
    run_result r = run_krevin({base, "-verilog", "-O3"}, dir.path);
    ASSERT_EQ(0, r.exit_code) << c.name << ": " << r.err;
    sources.push_back(base + ".v");

    // The library's cell and the generated module on the same inputs; a
    // flip-flop's clock port follows the bench clock, inverted for a
    // falling edge.
    std::string lib = "  \\" + c.name + " " + base + "_lib(", gen = "  " + base + " " + base + "_gen(";
    for (const std::string& p : c.inputs) {
      decl << "  reg " << base << "_" << p << " = 0;\n";
      const bool clock = c.flip_flop && p == "C";
      lib += "." + p + "(" + (clock ? (c.falling ? "~clk" : "clk") : base + "_" + p) + "), ";
      gen += ".i_" + p + "(" + (clock ? "1'b0" : base + "_" + p) + "), ";
    }
    decl << "  wire " << base << "_want, " << base << "_got;\n";
    decl << lib << "." << c.output << "(" << base << "_want));\n";
    decl << gen << ".reset(reset), .clk(clk), .o_" << c.output << "(" << base << "_got));\n";
    // Both start at 0, once the events of time 0 have passed: a flip-flop
    // whose asynchronous control starts active has been set, and takes the
    // value again at the first edge; a latch that is transparent at the
    // start has its value already, the program's latch shows it too.
    const std::string q = base + "_lib." + c.output;
    if (c.flip_flop) init << "    " << q << " = 0;\n";
    else if (c.holds) init << "    if (" << q << " === 1'bx) " << q << " = 0;\n";
  }
  for (int s = 0; s < steps; s++) {
    for (size_t k = 0; k < cells.size(); k++)
      for (const std::string& p : cells[k].inputs)
        if (!(cells[k].flip_flop && p == "C"))
          body << "    cell" << k << "_" << p << " = " << ((random() >> 8) & 1) << ";\n";
    body << "    #1;\n";
    for (size_t k = 0; k < cells.size(); k++)
      if (!cells[k].flip_flop)
        body << "    if (cell" << k << "_want !== cell" << k << "_got) $display(\"differ " << cells[k].name << " step "
             << s << " %b %b\", cell" << k << "_want, cell" << k << "_got);\n";
    body << "    clk = 1; #1;\n";
    for (size_t k = 0; k < cells.size(); k++)
      if (cells[k].flip_flop)
        body << "    if (cell" << k << "_want !== cell" << k << "_got) $display(\"differ " << cells[k].name << " step "
             << s << " %b %b\", cell" << k << "_want, cell" << k << "_got);\n";
    body << "    clk = 0; #1;\n";
  }
  write_file(dir.path + "/tb.v", "module tb;\n  reg clk = 0, reset = 0;\n" + decl.str() + "  initial begin\n    #1;\n" +
                                     init.str() + "    reset = 1; #1;\n" + body.str() +
                                     "    $display(\"done\");\n  end\nendmodule\n");
  std::string files = " tb.v " + shell_quote(simcells);
  for (const std::string& s : sources) files += " " + s;
  run_result sim = run_command("iverilog -o tb.vvp" + files + " && vvp -n tb.vvp", dir.path);
  ASSERT_EQ(0, sim.exit_code) << sim.err << sim.out.substr(0, 4000);
  EXPECT_EQ("done\n", sim.out);
}

}  // namespace

// A design with the flip-flops Yosys maps enables and synchronous resets to
// (either priority), a latch enabled by a data input, gates and a plain
// connection; Yosys writes it in each of its forms, and the program's
// Verilog of each file runs in Icarus beside the design on random inputs.
const char* const design_v = R"(module dsg(input clk, input rst, input en, input d, input a, input b, input s,
           output reg q1 = 0, output reg q2 = 0, output reg q3 = 0, output reg l, output y, output m, output w);
  always @(posedge clk) if (en) q1 <= d;
  always @(posedge clk) if (rst) q2 <= 0; else if (en) q2 <= a ^ q2;
  always @(posedge clk) if (en) begin if (rst) q3 <= 1; else q3 <= b; end
  always @* if (en) l = d ^ a;
  assign y = (a & ~b) | s;
  assign m = s ? a : b;
  assign w = a;
endmodule
)";

TEST(YosysFiles, EveryFormBehavesAsTheDesign)
{
  if (run_command("command -v yosys && command -v iverilog && command -v vvp").exit_code)
    GTEST_SKIP() << "yosys, iverilog or vvp is missing";
  scratch_dir dir("yosys_files");
  write_file(dir.path + "/dsg.v", design_v);
  const std::vector<std::pair<std::string, std::string> > forms = {
      {"plain", ""}, {"gates", "-gates -impltf"}, {"cells", "-icells -conn"}, {"buffers", "-icells -buf BUF A Y"},
      {"annotated", "-icells -impltf -cname -attr -param"}};
  std::string script = "read_verilog dsg.v; synth -top dsg; ";
  for (const auto& f : forms) script += "write_blif " + f.second + " " + f.first + ".blif; ";
  run_result y = run_command("yosys -q -p " + shell_quote(script), dir.path);
  ASSERT_EQ(0, y.exit_code) << y.err;
  EXPECT_NE(std::string::npos, read_file(dir.path + "/cells.blif").find(".conn a w"));
  EXPECT_NE(std::string::npos, read_file(dir.path + "/buffers.blif").find(".subckt BUF A=a Y=w"));
  EXPECT_NE(std::string::npos, read_file(dir.path + "/plain.blif").find(" ah en"));

  const std::vector<std::string> inputs = {"rst", "en", "d", "a", "b", "s"}, outputs = {"q1", "q2", "q3", "l", "y", "m", "w"};
  std::ostringstream tb;
  tb << "module tb;\n  reg clk = 0, reset = 0;\n  reg " << "rst = 0, en = 1, d = 0, a = 0, b = 0, s = 0;\n";
  auto ports = [&](const std::string& prefix) {
    std::string p;
    for (const std::string& i : inputs) p += "." + i + "(" + i + "), ";
    for (size_t k = 0; k < outputs.size(); k++) p += (k ? ", ." : ".") + outputs[k] + "(" + prefix + outputs[k] + ")";
    return p;
  };
  auto wires = [&](const std::string& prefix) {
    std::string w = "  wire ";
    for (size_t k = 0; k < outputs.size(); k++) w += (k ? ", " : "") + prefix + outputs[k];
    return w + ";\n";
  };
  tb << wires("want_") << "  dsg reference(.clk(clk), " << ports("want_") << ");\n";
  for (const auto& f : forms) {
    run_result r = run_krevin({f.first, "-verilog", "-O3"}, dir.path);
    ASSERT_EQ(0, r.exit_code) << f.first << ": " << r.err;
    // The model keeps the design's clock input; the module's own clock is clk_.
    tb << wires(f.first + "_") << "  " << f.first << " " << f.first << "_dut(.clk(1'b0), .clk_(clk), .reset(reset), " << ports(f.first + "_")
       << ");\n";
  }
  tb << "  initial begin\n    #1 reset = 1; #1;\n";
  std::mt19937 random(3);
  for (int step = 0; step < 60; step++) {
    for (const std::string& i : inputs)
      if (!(step == 0 && i == "en")) tb << "    " << i << " = " << ((random() >> 8) & 1) << ";\n";
    tb << "    #1;\n";
    for (const auto& f : forms)
      for (const std::string& o : outputs)
        tb << "    if (want_" << o << " !== " << f.first << "_" << o << ") $display(\"" << f.first << " " << o
           << " step " << step << " %b %b\", want_" << o << ", " << f.first << "_" << o << ");\n";
    tb << "    clk = 1; #1 clk = 0; #1;\n";
  }
  tb << "    $display(\"done\");\n  end\nendmodule\n";
  write_file(dir.path + "/tb.v", tb.str());
  std::string files = " tb.v dsg.v";
  for (const auto& f : forms) files += " " + f.first + ".v";
  run_result sim = run_command("iverilog -o tb.vvp" + files + " && vvp -n tb.vvp", dir.path);
  ASSERT_EQ(0, sim.exit_code) << sim.err << sim.out.substr(0, 4000);
  EXPECT_EQ("done\n", sim.out);
}
