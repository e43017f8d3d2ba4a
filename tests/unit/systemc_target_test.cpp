// The SystemC target: the text of both templates, the names C++ cannot take,
// and the generated modules compiled against SystemC and run against the
// reference simulator. All modules go into one translation unit and one
// simulation, since every compilation of the SystemC headers is slow.
#include <gtest/gtest.h>

#include <sstream>

#include "automaton/b_automaton.h"
#include "tests/support/hdl_sim.h"
#include "tests/support/target_sim.h"
#include "tests/support/testutil.h"

namespace {

// Owns a temporary directory for the length of a test. The destructor also runs when an ASSERT_
// macro returns early, so a failing test leaves nothing behind. Each object must be the only
// holder of its path, since its end removes the whole directory.
struct scratch
{
  std::string path;
  explicit scratch(const std::string& tag) : path(make_temp_dir(tag)) {}
  ~scratch() { run_command("rm -rf " + shell_quote(path)); }
};

// Copies a BLIF file to dir/base.blif and runs the program with -systemc.
run_result generate_systemc(const std::string& dir, const std::string& blif, const std::string& base,
                            const std::string& level = "-O0")
{
  // The copy takes the name in base, so one fixture can be generated under several names. If base
  // holds a directory, as in "sub/dirmodel", that directory must exist before the call. The
  // program runs inside dir, so base is relative to it.
  write_file(dir + "/" + base + ".blif", read_file(blif));
  return run_krevin({base, "-systemc", level}, dir);
}

struct sc_case
{
  std::string blif;
  std::string base;  // base name given to the program (a path or not)
  // Class name that the bench instantiates. It is the last part of base, so "sub/dirmodel" goes
  // with "dirmodel".
  std::string module;
  bool inputs_at_fall;  // inputs change in the same delta as the falling clock edge
};

// The bench: one instance per case, all on the same reset, each on its own
// clock and stimuli. A step sets the inputs, gives a rising edge and prints
// "<case>=" and the outputs, which the rising edge has computed; then the
// clock falls. Cases marked inputs_at_fall change their inputs together with
// the falling edge instead, which must not count as a clock event.
std::string systemc_bench(const std::vector<sc_case>& cases, const std::vector<blif_model>& models,
                          const std::vector<sim_plan>& plans)
{
  std::ostringstream b;
  b << "#include <systemc.h>\n#include <cstdio>\n";
  // The generated sources are included as text, which makes them and the bench one translation
  // unit. Two cases with the same module name would therefore clash.
  for (const sc_case& c : cases) b << "#include \"" << c.base << "_sc.cc\"\n";
  b << "\nint sc_main(int, char**)\n{\n";
  // The generated constructors use the call form sensitive(a), which the SystemC standard
  // deprecates. Without this line the library would report it at run time.
  b << "  sc_core::sc_report_handler::set_actions(\"/IEEE_Std_1666/deprecated\", sc_core::SC_DO_NOTHING);\n";
  b << "  sc_signal<bool> reset;\n";
  // The step count and the reset steps come from the first plan and drive every case. All plans
  // must agree on both; a shorter plan would have its stimulus table read past the end.
  size_t steps = plans.empty() ? 0 : plans[0].steps.size();
  for (size_t k = 0; k < cases.size(); k++) {
    // Index i means the same input in the signal c<k>_i<i> and in character i of each stimulus
    // string, so both must follow this sorted order. Outputs are printed in sorted order too,
    // which is the order the expected lines are compared in.
    std::vector<std::string> in = sorted_names(models[k].inputs), out = sorted_names(models[k].outputs);
    b << "  sc_signal<bool> c" << k << "_clk;\n";
    for (size_t i = 0; i < in.size(); i++) b << "  sc_signal<bool> c" << k << "_i" << i << ";\n";
    for (size_t o = 0; o < out.size(); o++) b << "  sc_signal<bool> c" << k << "_o" << o << ";\n";
    b << "  " << cases[k].module << " c" << k << "(\"c" << k << "\");\n";
    b << "  c" << k << ".reset(reset);\n  c" << k << ".clk(c" << k << "_clk);\n";
    // Ports are bound by the names the model gives them. A case whose ports the program renames
    // would not compile here, so renaming is tested by text in SystemcNames.
    for (size_t i = 0; i < in.size(); i++) b << "  c" << k << "." << in[i] << "(c" << k << "_i" << i << ");\n";
    for (size_t o = 0; o < out.size(); o++) b << "  c" << k << "." << out[o] << "(c" << k << "_o" << o << ");\n";
    b << "  static const char* const c" << k << "_stim[] = {\n";
    // One string per step, one character per input: a = 1 and b = 0 give "10". A model without
    // inputs gets empty strings, which are never indexed because set_inputs then writes nothing.
    for (const signal_values& v : plans[k].steps) {
      b << "    \"";
      for (const std::string& i : in) b << (v.at(i) ? '1' : '0');
      b << "\",\n";
    }
    b << "  };\n";
  }
  // Every case prints its own line at each call, starting with its number. The test uses that
  // number to sort the mixed lines back to their cases.
  b << "  auto show = [&]() {\n";
  for (size_t k = 0; k < cases.size(); k++) {
    b << "    std::printf(\"" << k << "=\");\n";
    for (size_t o = 0; o < models[k].outputs.size(); o++)
      b << "    std::printf(\"%d\", (int)c" << k << "_o" << o << ".read());\n";
    b << "    std::printf(\"\\n\");\n";
  }
  b << "  };\n";
  // The outputs are shown while reset is still high, so each reset adds one line per case to the
  // output. The clocks are low during this time; releasing reset wakes the process, but without a
  // rising edge it computes nothing.
  b << "  auto do_reset = [&]() {\n    reset = true;\n    sc_start(10, SC_NS);\n    show();\n"
       "    reset = false;\n    sc_start(10, SC_NS);\n  };\n";
  b << "  do_reset();\n";
  b << "  for (int s = 0; s < " << steps << "; s++) {\n";
  std::set<int> resets = plans.empty() ? std::set<int>() : plans[0].reset_before;
  for (int r : resets) b << "    if (s == " << r << ") do_reset();\n";
  // The step argument is the text of a C++ index expression, not a number. The indent may end in
  // an if condition: it is repeated before every assignment, so each one is guarded by itself and
  // no braces are needed.
  auto set_inputs = [&](size_t k, const std::string& step, const std::string& indent) {
    size_t n = sorted_names(models[k].inputs).size();
    for (size_t i = 0; i < n; i++)
      b << indent << "c" << k << "_i" << i << " = c" << k << "_stim[" << step << "][" << i << "] == '1';\n";
  };
  // Cases marked inputs_at_fall are set here for step 0 only. Their later inputs were already
  // written at the end of the step before.
  for (size_t k = 0; k < cases.size(); k++) set_inputs(k, "s", cases[k].inputs_at_fall ? "    if (s == 0) " : "    ");
  // A write to an sc_signal takes effect only when the simulation runs. This call lets the inputs
  // settle before the clock rises; without it the edge and the new inputs would arrive together.
  b << "    sc_start(10, SC_NS);\n";
  for (size_t k = 0; k < cases.size(); k++) b << "    c" << k << "_clk = true;\n";
  // The outputs are signals as well, so time must advance after the edge before show can read the
  // new values.
  b << "    sc_start(10, SC_NS);\n    show();\n";
  for (size_t k = 0; k < cases.size(); k++) b << "    c" << k << "_clk = false;\n";
  // No sc_start stands between the falling clock and these inputs, so both change in the same
  // delta. The condition on s + 1 keeps the last step from reading past the stimulus table.
  for (size_t k = 0; k < cases.size(); k++)
    if (cases[k].inputs_at_fall) set_inputs(k, "s + 1", "    if (s + 1 < " + std::to_string(steps) + ") ");
  b << "    sc_start(10, SC_NS);\n  }\n  return 0;\n}\n";
  return b.str();
}

// Fixtures and benchmark circuits (s344 reads outputs back), then the same
// models under another timing and with a directory in the base name.
TEST(SystemcSimulation, EveryModelBehavesAsTheModel)
{
  scratch dir("systemc-sim");
  std::vector<sc_case> cases;
  std::vector<std::string> fixtures = kSimulatedFixtures;
  fixtures.insert(fixtures.end(), {"vhdl_outread", "systemc_names", "systemc_noeq", "systemc_header_names"});
  for (const std::string& f : fixtures) cases.push_back(sc_case{fixture_path(f), f, f, false});
  for (const char* f : {"s27", "s344", "bbara"})
    cases.push_back(sc_case{std::string(KREVIN_BENCHMARKS) + "/" + f + ".blif", f, f, false});
  // These two fixtures are already in the list above. The second base name gives them other files
  // and another class, so both timings fit into one program.
  cases.push_back(sc_case{fixture_path("vhdl_seq"), "vhdl_seq_fall", "vhdl_seq_fall", true});
  cases.push_back(sc_case{fixture_path("counter"), "counter_fall", "counter_fall", true});
  run_command("mkdir sub", dir.path);
  cases.push_back(sc_case{fixture_path("init01"), "sub/dirmodel", "dirmodel", false});

  std::vector<blif_model> models;
  std::vector<sim_plan> plans;
  for (size_t k = 0; k < cases.size(); k++) {
    models.push_back(load_model(cases[k].blif));
    // Every case gets 40 steps, as the shared loop of the bench requires, but its own seed: case 3
    // uses 103.
    plans.push_back(make_plan(models.back(), 40, 100 + static_cast<unsigned>(k)));
    run_result r = generate_systemc(dir.path, cases[k].blif, cases[k].base);
    ASSERT_EQ(r.exit_code, 0) << cases[k].base << r.err;
    ASSERT_FALSE(read_file(dir.path + "/" + cases[k].base + "_sc.cc").empty()) << cases[k].base << r.err;
  }
  write_file(dir.path + "/bench.cc", systemc_bench(cases, models, plans));
  run_result build = run_command("g++ -std=c++17 -O0 -o bench bench.cc -lsystemc", dir.path);
  ASSERT_EQ(build.exit_code, 0) << build.err.substr(0, 6000);
  run_result run = run_command("./bench", dir.path);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  std::vector<std::vector<std::string>> printed(cases.size());
  std::istringstream in(run.out);
  std::string line;
  while (std::getline(in, line)) {
    std::string::size_type eq = line.find('=');
    // Keeps only lines made of digits followed by "=", so anything else on the output is skipped
    // and stoul always has a number to read. "12=01" adds "=01" to case 12; a model without
    // outputs still gives "=" for each line.
    if (eq == std::string::npos || eq == 0 || line.find_first_not_of("0123456789") != eq) continue;
    size_t k = std::stoul(line.substr(0, eq));
    if (k < cases.size()) printed[k].push_back(line.substr(eq));
  }
  for (size_t k = 0; k < cases.size(); k++)
    EXPECT_EQ(printed[k], expected_lines(models[k], plans[k])) << cases[k].base;
}

// The files of a small model, checked by hand against the templates.
const char gold_blif[] = ".model gold\n.inputs b a\n.outputs y z\n.latch n r 1\n"
                         ".names a b t\n11 1\n.names t r y\n1- 1\n-1 1\n.names a z\n0 1\n.names t n\n1 1\n.end\n";

// The model declares its inputs as b a, while the ports are expected in sorted order. The register
// is a signal; the next-state name n and the local t are plain members.
const char gold_header[] = R"(#ifndef gold_H
#define gold_H

#include <systemc.h>

SC_MODULE(gold)
{
    // Port Declaration
    sc_in<bool> a;
    sc_in<bool> b;
    sc_in<bool> reset;
    sc_in<bool> clk;
    sc_out<bool> y;
    sc_out<bool> z;

   // Data Members
    sc_signal<bool> r;
    bool n = false;
    bool t = false;

    // Constructor
    SC_CTOR(gold)
    {
      SC_METHOD(gold_thread);
      sensitive(a);
      sensitive(b);
      sensitive(reset);
      sensitive << clk.pos();
    }

    // Processes
    void gold_thread();
};

#endif
)";

// The plain members n and t must be set before they are read in the same activation, while r keeps
// its old value until the process ends. With r = 1, a = 1, b = 0, an edge gives t = 0, n = 0, y =
// 1 and loads 0 into r; the next edge with the same inputs gives y = 0.
const char gold_source[] = R"(#include <systemc.h>
#include "gold_sc.h"

// Processes
void gold::gold_thread()
{
  // state and output computation
  if (reset == !false){
    y = false;
    z = false;

    r = !false;
  }
  else if ( clk.posedge()){ 
 //internal definitions
    z = ! a;
    t = a && b;
    n = t;
    y = r || ! r && t;

    r = n;
  }
};
)";

TEST(SystemcText, SmallModelByteForByte)
{
  scratch dir("systemc-gold");
  write_file(dir.path + "/gold.blif", gold_blif);
  run_result r = run_krevin({"gold", "-systemc"}, dir.path);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(read_file(dir.path + "/gold_sc.h"), gold_header);
  EXPECT_EQ(read_file(dir.path + "/gold_sc.cc"), gold_source);
}

TEST(SystemcText, LevelChangesOnlyTheEquationLines)
{
  scratch dir("systemc-level");
  write_file(dir.path + "/gold.blif", gold_blif);
  std::string simplified = gold_source;
  // The count 18 is the length of the searched text and must change with it. If gold_source no
  // longer holds that text, find returns npos and replace throws. Both forms agree, since t
  // matters only when r is 0.
  simplified.replace(simplified.find("y = r || ! r && t;"), 18, "y = r || t;");
  for (const char* level : {"-O1", "-O2"}) {
    run_result r = run_krevin({"gold", "-systemc", level}, dir.path);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.path + "/gold_sc.h"), gold_header) << level;
    EXPECT_EQ(read_file(dir.path + "/gold_sc.cc"), simplified) << level;
  }
}

// Builds the automaton of gold_blif directly from diagrams, without the parser, so that initial
// values other than those of the model can be tried. Equations are added as t, y, z, n, while
// gold_source has z, t, n, y; sort() is called before the automaton is returned.
b_automaton* build_gold(int initial_value)
{
  std::list<String> regs{"r"}, nexts{"n"};
  std::set<String> ins{"a", "b"}, outs{"y", "z"}, locs{"t"};
  b_autom_dec* d = new b_autom_dec(regs, nexts, ins, outs, locs);
  bddpp_manager* m = d->manager_associe();
  Bddexpressionwood* w = d->wood_associee();
  bdd a = m->Bdd_var_by_name("a"), b = m->Bdd_var_by_name("b"), r = m->Bdd_var_by_name("r");
  bdd t = m->Bdd_var_by_name("t");
  new Bddexpression(w, t, m->Bdd_and(a, b), 0, 0);
  new Bddexpression(w, m->Bdd_var_by_name("y"), m->Bdd_or(t, r), 0, 0);
  new Bddexpression(w, m->Bdd_var_by_name("z"), m->Bdd_not(a), 0, 0);
  new Bddexpression(w, m->Bdd_var_by_name("n"), t, 0, 0);
  int init[] = {initial_value};
  b_automaton* aut = new b_automaton(d, init, m->Bdd_one(), m->Bdd_zero());
  aut->sort();
  return aut;
}

TEST(SystemcText, OnlyInitialValueOneResetsToTrue)
{
  // None of these values is 1, so each must be written as false. The header does not mention
  // initial values and must stay the same.
  for (int v : {0, 2, -1}) {
    std::ostringstream source, header;
    build_gold(v)->SYSTEMC_put(source, header, 0, "gold");
    std::string expected = gold_source;
    expected.replace(expected.find("    r = !false;"), 15, "    r = false;");
    EXPECT_EQ(source.str(), expected) << v;
    EXPECT_EQ(header.str(), gold_header) << v;
  }
}

TEST(SystemcText, EdgeShapes)
{
  scratch dir("systemc-shapes");
  ASSERT_EQ(generate_systemc(dir.path, fixture_path("vhdl_noin"), "vhdl_noin").exit_code, 0);
  std::string h = read_file(dir.path + "/vhdl_noin_sc.h");
  EXPECT_NE(h.find("    // Port Declaration\n    sc_in<bool> reset;\n    sc_in<bool> clk;\n    sc_out<bool> q0;\n"),
            std::string::npos)
      << h;
  EXPECT_NE(h.find("      SC_METHOD(vhdl_noin_thread);\n      sensitive(reset);\n      sensitive << clk.pos();\n"),
            std::string::npos)
      << h;

  // No outputs: no port, no output reset, the empty line stays.
  ASSERT_EQ(generate_systemc(dir.path, fixture_path("vhdl_noout"), "vhdl_noout").exit_code, 0);
  h = read_file(dir.path + "/vhdl_noout_sc.h");
  std::string s = read_file(dir.path + "/vhdl_noout_sc.cc");
  EXPECT_EQ(h.find("sc_out"), std::string::npos);
  EXPECT_NE(h.find("    sc_in<bool> clk;\n\n   // Data Members\n    sc_signal<bool> r;\n    bool n = false;\n\n"),
            std::string::npos)
      << h;
  EXPECT_NE(s.find("  if (reset == !false){\n\n    r = false;\n  }\n"), std::string::npos) << s;

  // No registers and no locals.
  ASSERT_EQ(generate_systemc(dir.path, fixture_path("comb"), "comb").exit_code, 0);
  h = read_file(dir.path + "/comb_sc.h");
  EXPECT_NE(h.find("   // Data Members\n\n    // Constructor\n"), std::string::npos) << h;

  // No equations: no "internal definitions" and no empty line before the loads.
  ASSERT_EQ(generate_systemc(dir.path, fixture_path("systemc_noeq"), "systemc_noeq").exit_code, 0);
  s = read_file(dir.path + "/systemc_noeq_sc.cc");
  EXPECT_NE(s.find("  else if ( clk.posedge()){ \n    r = a;\n  }\n};\n"), std::string::npos) << s;
  h = read_file(dir.path + "/systemc_noeq_sc.h");
  EXPECT_NE(h.find("   // Data Members\n    sc_signal<bool> r;\n\n"), std::string::npos) << h;

  // Two registers on one next-state signal, one loaded from an input: the
  // signal is declared once, the input not again.
  ASSERT_EQ(generate_systemc(dir.path, fixture_path("sharednext"), "sharednext").exit_code, 0);
  // The empty line right after n in the searched text shows that no other member follows it.
  h = read_file(dir.path + "/sharednext_sc.h");
  EXPECT_NE(h.find("    sc_signal<bool> r3;\n    bool n = false;\n\n"), std::string::npos) << h;
}

TEST(SystemcText, OutputsReadBackAreHeldInAMember)
{
  scratch dir("systemc-outread");
  ASSERT_EQ(generate_systemc(dir.path, fixture_path("vhdl_outread"), "vhdl_outread").exit_code, 0);
  std::string s = read_file(dir.path + "/vhdl_outread_sc.cc");
  // A value written to an sc_out cannot be read back in the same activation, so an output that
  // other equations read is first computed in a plain member and then copied to its port. Nothing
  // reads o3, so it is written directly.
  EXPECT_NE(s.find("    o1_value = a && b;\n    o1 = o1_value;\n    o4_value = ! b;\n    o4 = o4_value;\n"
                   "    o2_value = r && ! o1_value || ! r && o1_value;\n    o2 = o2_value;\n    l = ! o1_value;\n"
                   "    n = o2_value;\n    o3 = o4_value && l;\n"),
            std::string::npos)
      << s;
  std::string h = read_file(dir.path + "/vhdl_outread_sc.h");
  EXPECT_NE(h.find("    bool n = false;\n    bool o1_value = false;\n    bool o2_value = false;\n    bool o4_value = false;\n"
                   "    bool l = false;\n"),
            std::string::npos)
      << h;

  ASSERT_EQ(generate_systemc(dir.path, fixture_path("regout"), "regout").exit_code, 0);
  s = read_file(dir.path + "/regout_sc.cc");
  // Loading from the port o1 instead would give the register the value from before this
  // activation.
  EXPECT_NE(s.find("    r = o1_value;\n"), std::string::npos) << s;  // next-state signal o1 is an output
}

// A chain of outputs, each the XOR of the one before and an input, once
// doubled the text per link (each output read as its whole formula).
TEST(SystemcText, ChainOfOutputsStaysLinear)
{
  std::string blif = ".model chain\n.inputs";
  // Doubling at each of 18 links would give about 2^18 = 262,144 terms, far beyond the 4000 bytes
  // allowed below. The last output is read by nobody and so needs no member.
  const int links = 18;
  for (int i = 0; i <= links; i++) blif += " i" + std::to_string(i);
  blif += "\n.outputs";
  for (int i = 1; i <= links; i++) blif += " o" + std::to_string(i);
  blif += "\n.names i0 i1 o1\n10 1\n01 1\n";
  for (int i = 2; i <= links; i++)
    blif += ".names o" + std::to_string(i - 1) + " i" + std::to_string(i) + " o" + std::to_string(i) + "\n10 1\n01 1\n";
  blif += ".end\n";
  scratch dir("systemc-chain");
  write_file(dir.path + "/chain.blif", blif);
  ASSERT_EQ(run_krevin({"chain", "-systemc", "-O2"}, dir.path).exit_code, 0);
  const std::string s = read_file(dir.path + "/chain_sc.cc");
  EXPECT_LT(s.size(), 4000u) << s.size();
  EXPECT_NE(s.find("    o18 = i18 && ! o17_value || ! i18 && o17_value;\n"), std::string::npos) << s;
}

// Names C++ cannot take, or that the module uses itself, are renamed; the
// head of both files lists them, and VHDL still writes them as extended
// identifiers.
TEST(SystemcNames, RenamedNames)
{
  struct row
  {
    // The file name, which also gives the module name: the last two rows keep ".model m" but
    // expect a renaming of my-model and class.
    const char* base;
    const char* blif;
    const char* renaming;  // the first line of both files
  };
  // Only the first line of each file is compared. Where several names clash, as with a[0], a_0_
  // and a.0, the row therefore pins just the first renaming listed.
  const row rows[] = {
      {"m", ".model m\n.inputs x@y\n.outputs o\n.names x@y o\n1 1\n.end\n", "// x@y is written x_y"},
      {"m", ".model m\n.inputs int\n.outputs o\n.names int o\n1 1\n.end\n", "// int is written int_"},
      {"m", ".model m\n.inputs a\n.outputs and\n.names a and\n1 1\n.end\n", "// and is written and_"},
      {"m", ".model m\n.inputs reset\n.outputs o\n.names reset o\n1 1\n.end\n", "// reset is written reset_"},
      {"m", ".model m\n.inputs a\n.outputs o\n.latch a clk 0\n.names clk o\n1 1\n.end\n", "// clk is written clk_"},
      {"m", ".model m\n.inputs a\n.outputs o\n.names a sensitive\n1 1\n.names sensitive o\n1 1\n.end\n",
       "// sensitive is written sensitive_"},
      {"m", ".model m\n.inputs sc_in\n.outputs o\n.names sc_in o\n1 1\n.end\n", "// sc_in is written sc_in_"},
      {"m", ".model m\n.inputs a\n.outputs m\n.names a m\n1 1\n.end\n", "// m is written m_"},
      {"m", ".model m\n.inputs a\n.outputs m_thread\n.names a m_thread\n1 1\n.end\n", "// m_thread is written m_thread_"},
      {"m", ".model m\n.inputs m_H\n.outputs o\n.names m_H o\n1 1\n.end\n", "// m_H is written m_H_"},
      {"m", ".model m\n.inputs NULL\n.outputs o\n.names NULL o\n1 1\n.end\n", "// NULL is written NULL_"},
      {"m", ".model m\n.inputs a\n.outputs errno\n.names a errno\n1 1\n.end\n", "// errno is written errno_"},
      {"m", ".model m\n.inputs a\n.outputs o\n.names a SC_CTOR\n1 1\n.names SC_CTOR o\n1 1\n.end\n",
       "// SC_CTOR is written SC_CTOR_"},
      {"m", ".model m\n.inputs a[0] a_0_ a.0\n.outputs o\n.names a[0] a_0_ a.0 o\n111 1\n.end\n", "// a.0 is written a_0"},
      {"my-model", ".model m\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", "// module my-model is written my_model"},
      {"class", ".model m\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", "// module class is written class_"},
  };
  for (const row& r : rows) {
    // Most rows share the base name m, so each gets a fresh directory; otherwise files left by the
    // row before could be read in place of missing ones.
    scratch dir("systemc-renamed");
    write_file(dir.path + "/" + r.base + ".blif", r.blif);
    run_result res = run_krevin({r.base, "-systemc", "-vhdl"}, dir.path);
    EXPECT_EQ(res.exit_code, 0) << r.base;
    // The exact match also shows that a renaming is told only in the files, not on the error
    // stream.
    EXPECT_EQ(res.err, "parsing terminated ...\n") << r.renaming;
    for (const char* file : {"_sc.cc", "_sc.h"}) {
      const std::string text = read_file(dir.path + "/" + r.base + file);
      EXPECT_EQ(text.substr(0, text.find('\n')), r.renaming) << file;
    }
    EXPECT_NE(read_file(dir.path + "/" + r.base + ".vhd"), "") << r.renaming;
  }
}

}  // namespace
