// The C target: exact text of the templates, and generated code compiled with
// gcc and run against the reference simulator.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/target_sim.h"
#include "tests/support/testutil.h"

namespace {

// Writes base.blif into dir and runs the program on it.
run_result generate(const std::string& dir, const std::string& base, const std::string& blif,
                    const std::vector<std::string>& options)
{
  // The program gets base without its suffix and runs in dir, so the file must be written under
  // exactly this name. base may hold a directory part, as in sub/counter; the caller creates that
  // directory first.
  write_file(dir + "/" + base + ".blif", blif);
  // The base name comes first and the options follow in the caller's order.
  std::vector<std::string> args{base};
  args.insert(args.end(), options.begin(), options.end());
  return run_krevin(args, dir);
}

// The two texts of one run, kept together so that tests can compare them after further runs.
struct c_files
{
  std::string source, header;
};

// Each call gets a new temporary directory, so no earlier output can be read by mistake. The exit
// code is checked with EXPECT because the fatal ASSERT macros work only in functions returning
// void; after a failure the files are still read and the caller's comparisons run too.
c_files generate_c(const std::string& base, const std::string& blif)
{
  std::string dir = make_temp_dir("c");
  run_result r = generate(dir, base, blif, {"-c"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return c_files{read_file(dir + "/" + base + ".c"), read_file(dir + "/" + base + ".h")};
}

// ---- exact text

TEST(CTargetText, EmptyModelHasBareFunctionsAndTheNodeArray)
{
  // The shortest output the templates give: with no ports the parameter lists are empty, and the
  // node array is still declared, with size 2.
  c_files f = generate_c("empty", ".model empty\n.end\n");
  EXPECT_EQ(f.source,
            "void empty_reset_automaton()\n"
            "{\n"
            "}\n"
            "\n"
            "void empty_automaton()\n"
            "{\n"
            "  int empty_def_node[2];\n"
            "}\n"
            "\n");
  EXPECT_EQ(f.header,
            "extern void empty_reset_automaton();\n"
            "\n"
            "extern void empty_automaton();\n"
            "\n");
}

TEST(CTargetText, CombinationalModelWithoutRegistersOrLocals)
{
  // The inputs are declared as b a, yet the parameters come out as a, b. Node 1 is the constant
  // true, so the last term of node 5, !a && !node[1], is false for any input and the line reduces
  // to a && b, which is the row "11 1". Each node is assigned before a later line reads it, so the
  // order of the lines is part of the expected text.
  c_files f = generate_c("comb1", ".model comb1\n.inputs b a\n.outputs x\n.names a b x\n11 1\n.end\n");
  EXPECT_EQ(f.source,
            "void comb1_reset_automaton(int comb1_a, int comb1_b, int *comb1_x)\n"
            "{\n"
            "}\n"
            "\n"
            "void comb1_automaton(int comb1_a, int comb1_b, int *comb1_x)\n"
            "{\n"
            "  int comb1_def_node[6];\n"
            "  /* internal definitions */\n"
            "  comb1_def_node[3]= comb1_b;\n"
            "   comb1_def_node[1]= !0;\n"
            "  comb1_def_node[5]= comb1_a && comb1_def_node[3] || !comb1_a && !comb1_def_node[1];\n"
            "  *comb1_x= comb1_def_node[5];\n"
            "\n"
            "}\n"
            "\n");
  EXPECT_EQ(f.header,
            "extern void comb1_reset_automaton(int comb1_a, int comb1_b, int *comb1_x);\n"
            "\n"
            "extern void comb1_automaton(int comb1_a, int comb1_b, int *comb1_x);\n"
            "\n");
}

// No input, no output, a register reset to 1 whose next-state signal is its
// negation.
TEST(CTargetText, ToggleWithoutInputsOrOutputs)
{
  // The register lives outside the functions, so it keeps its value between calls. After reset t
  // is 1; the first step computes tnext = !1 = 0 and then loads t with 0, and the second step
  // brings it back to 1. The model's own signal tnext has the name that the companion of t would
  // get, and it is declared once.
  c_files f = generate_c("toggle", ".model toggle\n.latch tnext t 1\n.names t tnext\n0 1\n.end\n");
  EXPECT_EQ(f.source,
            "int toggle_t,\n"
            "    toggle_tnext;\n"
            "\n"
            "void toggle_reset_automaton()\n"
            "{\n"
            "  toggle_t= !0;\n"
            "}\n"
            "\n"
            "void toggle_automaton()\n"
            "{\n"
            "  int toggle_def_node[4];\n"
            "  /* internal definitions */\n"
            "  toggle_def_node[2]= toggle_t;\n"
            "   toggle_tnext= !toggle_def_node[2];\n"
            "\n"
            "  /* internal transitions */\n"
            "  toggle_t= toggle_tnext;\n"
            "\n"
            "}\n"
            "\n");
  EXPECT_EQ(f.header,
            "extern void toggle_reset_automaton();\n"
            "\n"
            "extern void toggle_automaton();\n"
            "\n");
}

// Only outputs in the parameter list; a local; two registers.
TEST(CTargetText, OutputsOnlyWithLocalAndTwoRegisters)
{
  // Outputs p o become parameters in the order o, p. The signal l is neither port nor register, so
  // it is declared inside the function, while registers and their next values stand outside. All
  // definitions read the old register values, because the transitions come last.
  c_files f = generate_c("outs",
                         ".model outs\n.outputs p o\n.latch rnext r 0\n.latch snext s 1\n"
                         ".names r l\n1 1\n.names l rnext\n0 1\n.names s snext\n1 1\n.names l o\n1 1\n"
                         ".names s p\n1 1\n.end\n");
  EXPECT_EQ(f.source,
            "int outs_r,\n"
            "    outs_s,\n"
            "    outs_rnext,\n"
            "    outs_snext;\n"
            "\n"
            "void outs_reset_automaton(int *outs_o, int *outs_p)\n"
            "{\n"
            "  outs_r= 0;\n"
            "  outs_s= !0;\n"
            "}\n"
            "\n"
            "void outs_automaton(int *outs_o, int *outs_p)\n"
            "{\n"
            "  int outs_l;\n"
            "\n"
            "  int outs_def_node[9];\n"
            "  /* internal definitions */\n"
            "   outs_snext= outs_s;\n"
            "  *outs_p= outs_s;\n"
            "   outs_l= outs_r;\n"
            "  outs_def_node[8]= outs_l;\n"
            "   outs_rnext= !outs_def_node[8];\n"
            "  *outs_o= outs_l;\n"
            "\n"
            "  /* internal transitions */\n"
            "  outs_r= outs_rnext;\n"
            "  outs_s= outs_snext;\n"
            "\n"
            "}\n"
            "\n");
  EXPECT_EQ(f.header,
            "extern void outs_reset_automaton(int *outs_o, int *outs_p);\n"
            "\n"
            "extern void outs_automaton(int *outs_o, int *outs_p);\n"
            "\n");
}

// Without any .names block the node array is still declared and the
// definitions header is left out.
TEST(CTargetText, NoEquation)
{
  // With a single register fed by an input, the transition loads it directly: no register loaded
  // earlier in the step is read afterwards.
  c_files f = generate_c("noeq", ".model noeq\n.inputs a\n.latch a r 0\n.end\n");
  EXPECT_EQ(f.source,
            "int noeq_r,\n"
            "    noeq_rnext;\n"
            "\n"
            "void noeq_reset_automaton(int noeq_a)\n"
            "{\n"
            "  noeq_r= 0;\n"
            "}\n"
            "\n"
            "void noeq_automaton(int noeq_a)\n"
            "{\n"
            "  int noeq_def_node[4];\n"
            "  /* internal transitions */\n"
            "  noeq_r= noeq_a;\n"
            "\n"
            "}\n"
            "\n");
}

// The mended places: a next-state signal declared beside the companions, an
// output read through its pointer, register copies through the companions
// when a register is loaded from one loaded before it.
TEST(CTargetText, MendedNextStateOutputReadAndShift)
{
  // r2 is loaded from r1, which is itself loaded in the same step. With a = 1 and r1 = 0, the
  // companions take r1next = 1 and r2next = 0 before either register changes; loading r1 first and
  // then r2 from it would give r2 = 1 and lose a step of the shift. The signal d differs in name
  // from the companion r3next, so it needs its own declaration.
  c_files f = generate_c("mend",
                         ".model mend\n.inputs a\n.outputs o\n.latch a r1 0\n.latch r1 r2 0\n"
                         ".latch d r3 1\n.names a o\n0 1\n.names o r2 d\n11 1\n.end\n");
  EXPECT_EQ(f.source,
            "int mend_r1,\n"
            "    mend_r2,\n"
            "    mend_r3,\n"
            "    mend_r1next,\n"
            "    mend_r2next,\n"
            "    mend_r3next,\n"
            "    mend_d;\n"
            "\n"
            "void mend_reset_automaton(int mend_a, int *mend_o)\n"
            "{\n"
            "  mend_r1= 0;\n"
            "  mend_r2= 0;\n"
            "  mend_r3= !0;\n"
            "}\n"
            "\n"
            "void mend_automaton(int mend_a, int *mend_o)\n"
            "{\n"
            "  int mend_def_node[9];\n"
            "  /* internal definitions */\n"
            "  mend_def_node[5]= mend_a;\n"
            "  *mend_o= !mend_def_node[5];\n"
            "  mend_def_node[7]= mend_o[0];\n"
            "   mend_def_node[1]= !0;\n"
            "  mend_def_node[8]= mend_r2 && mend_def_node[7] || !mend_r2 && !mend_def_node[1];\n"
            "   mend_d= mend_def_node[8];\n"
            "\n"
            "  /* internal transitions */\n"
            "  mend_r1next= mend_a;\n"
            "  mend_r2next= mend_r1;\n"
            "  mend_r3next= mend_d;\n"
            "  mend_r1= mend_r1next;\n"
            "  mend_r2= mend_r2next;\n"
            "  mend_r3= mend_r3next;\n"
            "\n"
            "}\n"
            "\n");
}

// Runs one fixture at three levels and holds the C text of each against the first.
TEST(CTargetText, LevelChangesNothing)
{
  std::string blif = read_file(fixture_path("counter"));
  std::vector<c_files> seen;
  for (const char* level : {"-O0", "-O1", "-O2"}) {
    // A directory for each level, so a run that writes nothing cannot pass on the files of the
    // previous one.
    std::string dir = make_temp_dir("c-level");
    run_result r = generate(dir, "counter", blif, {level, "-c"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    seen.push_back(c_files{read_file(dir + "/counter.c"), read_file(dir + "/counter.h")});
  }
  // Without this, three empty sources would count as equal.
  ASSERT_FALSE(seen[0].source.empty());
  for (size_t k = 1; k < seen.size(); k++) {
    EXPECT_EQ(seen[k].source, seen[0].source);
    EXPECT_EQ(seen[k].header, seen[0].header);
  }
}

// ---- compiled and simulated

// The automaton functions' parameters for one model: inputs then outputs.
std::string call_arguments(const sim_model& m, bool from_line)
{
  // The generated functions are called by position, so m.inputs and m.outputs must be in the order
  // of the generated parameter list. For two inputs and one output the result is "line[0] == '1',
  // line[1] == '1', &o[0]" with from_line, and "0, 0, &o[0]" without it. The test for an empty
  // string puts commas only between arguments, also when one of the lists is empty.
  std::string args;
  for (size_t k = 0; k < m.inputs.size(); k++) {
    if (!args.empty()) args += ", ";
    args += from_line ? "line[" + std::to_string(k) + "] == '1'" : "0";
  }
  for (size_t k = 0; k < m.outputs.size(); k++) {
    if (!args.empty()) args += ", ";
    args += "&o[" + std::to_string(k) + "]";
  }
  return args;
}

// A program that runs one of the models, named on its command line, over a
// script read from its standard input.
std::string c_driver(const std::vector<sim_model>& models, const std::string& identifier_of_dir = "")
{
  // Builds the text of one C file with a run function for each model and a main that picks one by
  // name. The headers are included by m.base, which may hold a directory, while C identifiers
  // cannot contain a slash; identifier_of_dir then supplies the name. It replaces the name of
  // every model in the list, so it suits a list of one.
  std::ostringstream d;
  d << "#include <stdio.h>\n#include <string.h>\n";
  for (const sim_model& m : models) d << "#include \"" << m.base << ".h\"\n";
  for (const sim_model& m : models) {
    std::string id = identifier_of_dir.empty() ? m.base : identifier_of_dir;
    size_t n = m.outputs.size();
    // C has no arrays of length zero, so a model without outputs still gets one element, and the
    // cast to void keeps -Wall quiet about it. The automaton is reset before the first line, and
    // again for each line starting with R, which is answered by R alone. Any other line is one
    // step, with character k as input k, and is answered by one line of output values, so answers
    // and script lines stay paired.
    d << "static int run_" << id << "(void)\n{\n"
      << "  char line[4096];\n"
      << "  int o[" << (n ? n : 1) << "];\n"
      << "  size_t k;\n"
      << "  (void)o;\n"
      << "  " << id << "_reset_automaton(" << call_arguments(m, false) << ");\n"
      << "  while (fgets(line, sizeof line, stdin)) {\n"
      << "    if (line[0] == 'R') {\n"
      << "      " << id << "_reset_automaton(" << call_arguments(m, false) << ");\n"
      << "      printf(\"R\\n\");\n"
      << "      continue;\n"
      << "    }\n"
      << "    for (k = 0; k < " << n << "; k++) o[k] = 7;\n"  // shows an output left unassigned
      << "    " << id << "_automaton(" << call_arguments(m, true) << ");\n"
      << "    for (k = 0; k < " << n << "; k++) printf(\"%d\", o[k]);\n"
      << "    printf(\"\\n\");\n"
      << "  }\n"
      << "  return 0;\n"
      << "}\n";
  }
  // A name that matches no model gives exit code 2, so a wrong argument fails the exit check of
  // the caller instead of producing an empty answer.
  d << "int main(int argc, char **argv)\n{\n";
  for (const sim_model& m : models) {
    std::string id = identifier_of_dir.empty() ? m.base : identifier_of_dir;
    d << "  if (argc > 1 && strcmp(argv[1], \"" << id << "\") == 0) return run_" << id << "();\n";
  }
  d << "  return 2;\n}\n";
  return d.str();
}

// Diagnostics of gcc other than those the template draws by design: the
// "x && A[t] || !x && A[e]" lines (-Wparentheses) and a node array that no
// equation uses.
std::vector<std::string> unexpected_diagnostics(const std::string& gcc_output)
{
  // Collects the lines to report, so an empty result means that gcc said nothing beyond what the
  // templates are expected to draw.
  std::vector<std::string> bad;
  std::istringstream in(gcc_output);
  std::string line;
  while (std::getline(in, line)) {
    // gcc also prints context lines without either word; these are passed over, so each diagnostic
    // counts once.
    bool diagnostic = line.find("warning:") != std::string::npos || line.find("error:") != std::string::npos;
    if (!diagnostic) continue;
    // The word "warning:" is required along with the option name, so an error is not dropped here.
    if (line.find("warning:") != std::string::npos && line.find("[-Wparentheses]") != std::string::npos)
      continue;
    // All three parts must match: an unused variable with another name is still reported. The
    // plain quote after _def_node is what gcc prints in the C locale.
    if (line.find("warning: unused variable") != std::string::npos &&
        line.find("_def_node'") != std::string::npos && line.find("[-Wunused-variable]") != std::string::npos)
      continue;
    bad.push_back(line);
  }
  return bad;
}

// models lists just those whose .c and .h were generated into dir, which lets a driver include and
// call all of them.
struct prepared
{
  std::string dir;
  std::vector<sim_model> models;
};

// Every model generated into one directory, so that one compiler call takes them all.
prepared prepare_models(const std::vector<std::string>& options)
{
  // Gathers pairs of base name and path first, then loads and generates each in turn.
  prepared p;
  p.dir = make_temp_dir("sim");
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& f : kSimulatedFixtures) files.emplace_back(f, fixture_path(f));
  // Benchmarks not present on the machine are passed over without a failure, whereas the fixtures
  // above are added unconditionally.
  for (const std::string& b : kSimulatedBenchmarks)
    if (file_exists(std::string(KREVIN_BENCHMARKS) + "/" + b + ".blif"))
      files.emplace_back(b, std::string(KREVIN_BENCHMARKS) + "/" + b + ".blif");
  for (const auto& f : files) {
    sim_model m;
    std::string error;
    // Recorded as a failure without stopping: the test will fail, but the remaining models are
    // still generated, compiled and simulated.
    if (!load_sim_model(f.second, f.first, m, error)) {
      ADD_FAILURE() << f.first << ": " << error;
      continue;
    }
    run_result r = generate(p.dir, f.first, read_file(f.second), options);
    if (r.exit_code != 0) {
      ADD_FAILURE() << f.first << ": exit " << r.exit_code << "\n" << r.err;
      continue;
    }
    // Reached only when both loading and generation succeeded, since the driver and the gcc
    // command name the files of every model listed here.
    p.models.push_back(m);
  }
  return p;
}

// Feeds one script both to the compiled program and to the reference simulator and compares their
// answers. A fatal check in this function ends only this call, so the caller goes on with the next
// model.
void expect_same_behaviour(const std::string& dir, const std::string& program, const sim_model& m)
{
  // The last argument depends only on the length of the base name, for example 20240 + 7 = 20247
  // for counter, so every run makes the same request and a failure can be repeated.
  std::string script = stimulus_script(m, make_plan(m.model, 400, 20240 + static_cast<unsigned>(m.base.size())));
  write_file(dir + "/" + m.base + ".stim", script);
  // The command runs inside dir, which is why program and stimulus file are given by relative
  // names.
  run_result run = run_command(program + " " + m.base + " < " + m.base + ".stim", dir);
  ASSERT_EQ(run.exit_code, 0) << m.base << ": " << run.err;
  std::string diff = first_difference(expected_answers(m, script), run.out);
  EXPECT_EQ(diff, "") << m.base;
}

// One compiler call builds all models into a single program, so clashes between the global names
// of two models would also show up, at link time.
TEST(CTargetSimulation, GeneratedCodeCompilesCleanlyAndBehavesAsTheModel)
{
  prepared p = prepare_models({"-c"});
  // With no models the loops below would check nothing and the test would pass.
  ASSERT_FALSE(p.models.empty());
  // Placed beside the generated headers, where its quoted includes are looked up first.
  write_file(p.dir + "/driver.c", c_driver(p.models));
  // In the C locale, so that gcc quotes names with the quote that the filter knows.
  std::string cmd = "LC_ALL=C gcc -std=c99 -Wall -fdiagnostics-plain-output -o sim driver.c";
  for (const sim_model& m : p.models) cmd += " " + m.base + ".c";
  run_result cc = run_command(cmd, p.dir);
  // Fatal, as without the program each simulation would fail for the same reason.
  ASSERT_EQ(cc.exit_code, 0) << cc.err;
  // Warnings do not change the exit code of gcc, so each unexpected one is turned into a failure
  // here.
  for (const std::string& d : unexpected_diagnostics(cc.err)) ADD_FAILURE() << d;

  for (const sim_model& m : p.models) expect_same_behaviour(p.dir, "./sim", m);
}

// A base name with a directory part: files in the directory, identifiers
// from the last component.
TEST(CTargetSimulation, BaseNameWithDirectory)
{
  std::string dir = make_temp_dir("c-dir");
  // The directory must exist before the fixture is written into it.
  ASSERT_EQ(run_command("mkdir sub", dir).exit_code, 0);
  sim_model m;
  std::string error;
  // The base is given as sub/counter, so the driver's include line carries the directory as well.
  ASSERT_TRUE(load_sim_model(fixture_path("counter"), "sub/counter", m, error)) << error;
  run_result r = generate(dir, "sub/counter", read_file(fixture_path("counter")), {"-c"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string source = read_file(dir + "/sub/counter.c");
  EXPECT_NE(source.find("void counter_automaton(int counter_en, int *counter_carry)"), std::string::npos)
      << source;
  // Neither an identifier nor any other text in the source may keep the directory part.
  EXPECT_EQ(source.find("sub/"), std::string::npos);

  // The identifier is passed separately, since the base sub/counter cannot form a function name.
  write_file(dir + "/sub/driver.c", c_driver({m}, "counter"));
  // The driver includes "sub/counter.h" by the model's base name.
  run_result cc = run_command("gcc -std=c99 -Wall -fdiagnostics-plain-output -I. -o sim sub/driver.c sub/counter.c", dir);
  ASSERT_EQ(cc.exit_code, 0) << cc.err;
  for (const std::string& d : unexpected_diagnostics(cc.err)) ADD_FAILURE() << d;

  std::string script = stimulus_script(m, make_plan(m.model, 100, 7));
  write_file(dir + "/stim", script);
  // The argument is the identifier counter, which main compares, and not the base name with its
  // directory.
  run_result run = run_command("./sim counter < stim", dir);
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(first_difference(expected_answers(m, script), run.out), "");
}

// Past a million nodes the node array is static: on the stack it would
// overflow a small stack. Or-ing the cubes of p one by one builds the
// exponential BDD of x0 y0 + ... + x18 y18 (all x above all y) before the
// last cube makes p constant, so the array is large while the file is short.
// The program runs on a 2 MiB stack, which the array would not fit. The
// node budget is lifted: past it the model would be built again in an order
// that pairs each x with its y, and the array would be small.
TEST(CTargetSimulation, LargeNodeArrayIsStaticAndRuns)
{
  const int n = 19;
  std::string xs, ys;
  for (int i = 0; i < n; i++) {
    xs += " x" + std::to_string(i);
    ys += " y" + std::to_string(i);
  }
  std::string blif = ".model wide\n.inputs" + xs + ys + " a b\n.outputs o p\n.names" + xs + ys + " p\n";
  for (int i = 0; i < n; i++) {
    std::string cube(2 * n, '-');
    cube[i] = cube[n + i] = '1';
    blif += cube + " 1\n";
  }
  blif += std::string(2 * n, '-') + " 1\n.names a b o\n10 1\n01 1\n.end\n";

  std::string dir = make_temp_dir("c-large");
  write_file(dir + "/wide.blif", blif);
  sim_model m;
  std::string error;
  ASSERT_TRUE(load_sim_model(dir + "/wide.blif", "wide", m, error)) << error;
  setenv("KREVIN_NODE_BUDGET", "2000000000", 1);
  run_result r = generate(dir, "wide", blif, {"-c"});
  unsetenv("KREVIN_NODE_BUDGET");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string source = read_file(dir + "/wide.c");
  size_t at = source.find("  static int wide_def_node[");
  ASSERT_NE(at, std::string::npos) << source.substr(0, 2000);
  EXPECT_GE(std::stol(source.substr(at + 27)), 1000000);

  write_file(dir + "/driver.c", c_driver({m}));
  run_result cc = run_command("gcc -std=c99 -O0 -o sim driver.c wide.c", dir);
  ASSERT_EQ(cc.exit_code, 0) << cc.err;
  std::string script = stimulus_script(m, make_plan(m.model, 20, 11));
  write_file(dir + "/stim", script);
  run_result run = run_command("ulimit -s 2048 && ./sim wide < stim", dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(first_difference(expected_answers(m, script), run.out), "");
}

}  // namespace
