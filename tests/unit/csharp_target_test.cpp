// The C# target: exact text of the class template, and generated classes
// compiled with mcs and run against the reference simulator.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/target_sim.h"
#include "tests/support/testutil.h"

namespace {

// Whole expected file for a class with one register that starts at 1 and flips at each step. The
// constant 1 is spelled !false, hence the reset line toggle_t = !false. React() computes
// toggle_tnext from the old toggle_t and Next() copies it afterwards, so the register runs 1, 0,
// 1, 0. Blank lines, the space after "using System;" and the array size of 4, of which only entry
// 2 is used, all count, because the text is compared exactly. EmptyModel derives its own
// expectation from this string, so an edit here can break its cuts.
const char* const kToggleCs =
    "//.............................................................................\n"
    "// Libraries :\n"
    "//.............................................................................\n"
    "\n"
    " using System; \n"
    "//.............................................................................\n"
    "// Class :\n"
    "//.............................................................................\n"
    "\n"
    " public class toggle\n"
    " {\n"
    "//.............................................................................\n"
    "// private attributs:\n"
    "//.............................................................................\n"
    "\n"
    "// private input variables :\n"
    "\n"
    "// No inputs ...\n"
    "\n"
    "\n"
    "// get & set methods for inputs from the FSM inputs :\n"
    "\n"
    "\n"
    "\n"
    "// private output variables :\n"
    "// No output ...\n"
    "\n"
    "\n"
    "// private registers variables :\n"
    "\n"
    "private bool toggle_t,\n"
    "   toggle_tnext;\n"
    "\n"
    "\n"
    "\n"
    "//.............................................................................\n"
    "//The constructor :\n"
    "//.............................................................................\n"
    "\n"
    "public toggle()\n"
    "{\n"
    "\n"
    "  Reset_Automaton();\n"
    "\n"
    "}\n"
    "\n"
    "//.............................................................................\n"
    "//The methods :\n"
    "//.............................................................................\n"
    "\n"
    "// get & set methods for outputs from the FSM inputs :\n"
    "\n"
    "\n"
    "\n"
    "// Initialisation of the automaton:\n"
    "\n"
    " private void Reset_Automaton()\n"
    " {\n"
    "\n"
    "  Reset_Inputs();\n"
    "  Reset_Outputs();\n"
    "  Reset_Registers();\n"
    "\n"
    " }\n"
    "\n"
    "// Initialisation methods of the automaton boolean inputs:\n"
    "\n"
    " private void Reset_Inputs()\n"
    " {\n"
    "\n"
    " }\n"
    "\n"
    "// Initialisation methods of the automaton boolean outputs:\n"
    "\n"
    " private void Reset_Outputs()\n"
    " {\n"
    "\n"
    " }\n"
    "\n"
    "// Initialisation methods of the automaton boolean registers:\n"
    "\n"
    " private void Reset_Registers()\n"
    " {\n"
    "\n"
    "  toggle_t = !false;\n"
    "\n"
    " }\n"
    "\n"
    "// FSM Transition methods:\n"
    "\n"
    "public void Automaton()\n"
    " {\n"
    "\n"
    "  React();\n"
    "  Next();\n"
    "  Reset_Inputs();\n"
    "\n"
    " }\n"
    "\n"
    "// Next state method computing:\n"
    "\n"
    "private void  React()\n"
    " {\n"
    "\n"
    "  bool[] toggle_def_node = new bool[4];\n"
    "// internal definitions \n"
    "  toggle_def_node[2]= toggle_t;\n"
    "   toggle_tnext= !toggle_def_node[2];\n"
    "\n"
    " }\n"
    "\n"
    "// Changing method X=Xnext\n"
    "\n"
    "private void Next()\n"
    " {\n"
    "\n"
    "  toggle_t = toggle_tnext;\n"
    "\n"
    " }\n"
    "\n"
    "}\n"
    ;
// Inputs and outputs stand in name order although the model declares them as "b a" and "y x". Each
// node entry is set before it is read. With a = 1 and full_r = 0, node 4 is true, node 13 is false
// and full_rnext = !false = true, which is a xor r. The local full_t is set before x, and x before
// y, since y = !x reads the output field just written.
const char* const kFullCs =
    "//.............................................................................\n"
    "// Libraries :\n"
    "//.............................................................................\n"
    "\n"
    " using System; \n"
    "//.............................................................................\n"
    "// Class :\n"
    "//.............................................................................\n"
    "\n"
    " public class full\n"
    " {\n"
    "//.............................................................................\n"
    "// private attributs:\n"
    "//.............................................................................\n"
    "\n"
    "// private input variables :\n"
    "\n"
    "private bool a;\n"
    "private bool b;\n"
    "\n"
    "\n"
    "\n"
    "// get & set methods for inputs from the FSM inputs :\n"
    "\n"
    " public bool P_a\n"
    " {\n"
    "\n"
    "   get {\n"
    "   return a;\n"
    "\n"
    "      }\n"
    "\n"
    "   set {\n"
    "     if (value != a){\n"
    "        a = value;\n"
    "\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "\n"
    " public bool P_b\n"
    " {\n"
    "\n"
    "   get {\n"
    "   return b;\n"
    "\n"
    "      }\n"
    "\n"
    "   set {\n"
    "     if (value != b){\n"
    "        b = value;\n"
    "\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "\n"
    "\n"
    "\n"
    "// private output variables :\n"
    "private bool x;\n"
    "private bool y;\n"
    "\n"
    "\n"
    "\n"
    "// private registers variables :\n"
    "\n"
    "private bool full_r,\n"
    "   full_rnext;\n"
    "\n"
    "\n"
    "\n"
    "//.............................................................................\n"
    "//The constructor :\n"
    "//.............................................................................\n"
    "\n"
    "public full()\n"
    "{\n"
    "\n"
    "  Reset_Automaton();\n"
    "\n"
    "}\n"
    "\n"
    "//.............................................................................\n"
    "//The methods :\n"
    "//.............................................................................\n"
    "\n"
    "// get & set methods for outputs from the FSM inputs :\n"
    "\n"
    " public bool GS_x\n"
    " {\n"
    "\n"
    "   get {\n"
    "   return x;\n"
    "\n"
    "      }\n"
    "\n"
    "   set {\n"
    "     if (value !=  x){\n"
    "       x = value;\n"
    "\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "\n"
    " public bool GS_y\n"
    " {\n"
    "\n"
    "   get {\n"
    "   return y;\n"
    "\n"
    "      }\n"
    "\n"
    "   set {\n"
    "     if (value !=  y){\n"
    "       y = value;\n"
    "\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "\n"
    "\n"
    "\n"
    "// Initialisation of the automaton:\n"
    "\n"
    " private void Reset_Automaton()\n"
    " {\n"
    "\n"
    "  Reset_Inputs();\n"
    "  Reset_Outputs();\n"
    "  Reset_Registers();\n"
    "\n"
    " }\n"
    "\n"
    "// Initialisation methods of the automaton boolean inputs:\n"
    "\n"
    " private void Reset_Inputs()\n"
    " {\n"
    "\n"
    "   a = false;\n"
    "\n"
    "   b = false;\n"
    "\n"
    " }\n"
    "\n"
    "// Initialisation methods of the automaton boolean outputs:\n"
    "\n"
    " private void Reset_Outputs()\n"
    " {\n"
    "\n"
    "   x = false;\n"
    "\n"
    "   y = false;\n"
    "\n"
    " }\n"
    "\n"
    "// Initialisation methods of the automaton boolean registers:\n"
    "\n"
    " private void Reset_Registers()\n"
    " {\n"
    "\n"
    "  full_r = false;\n"
    "\n"
    " }\n"
    "\n"
    "// FSM Transition methods:\n"
    "\n"
    "public void Automaton()\n"
    " {\n"
    "\n"
    "  React();\n"
    "  Next();\n"
    "  Reset_Inputs();\n"
    "\n"
    " }\n"
    "\n"
    "// Next state method computing:\n"
    "\n"
    "private void  React()\n"
    " {\n"
    "\n"
    "  bool full_t = false;\n"
    "\n"
    "  bool[] full_def_node = new bool[14];\n"
    "// internal definitions \n"
    "  full_def_node[4]= a;\n"
    "  full_def_node[13]= full_r && full_def_node[4] || !full_r && !full_def_node[4];\n"
    "   full_rnext= !full_def_node[13];\n"
    "  full_def_node[5]= b;\n"
    "   full_def_node[1]= !false;\n"
    "  full_def_node[9]= a && full_def_node[5] || !a && !full_def_node[1];\n"
    "   full_t= full_def_node[9];\n"
    "  full_def_node[8]= full_t;\n"
    "  full_def_node[10]= full_r && full_def_node[1] || !full_r && full_def_node[8];\n"
    "   x= full_def_node[10];\n"
    "  full_def_node[6]= x;\n"
    "   y= !full_def_node[6];\n"
    "\n"
    " }\n"
    "\n"
    "// Changing method X=Xnext\n"
    "\n"
    "private void Next()\n"
    " {\n"
    "\n"
    "  full_r = full_rnext;\n"
    "\n"
    " }\n"
    "\n"
    "}\n"
    ;

// Runs krevin inside dir, so the generated files land beside the model as base plus the extension
// of each target. The result goes back unchecked, because one test here expects the run to fail.
run_result generate(const std::string& dir, const std::string& base, const std::string& blif,
                    const std::vector<std::string>& options)
{
  write_file(dir + "/" + base + ".blif", blif);
  // The base name has to come first: the program takes its first argument as the file name and the
  // rest as options.
  std::vector<std::string> args{base};
  args.insert(args.end(), options.begin(), options.end());
  return run_krevin(args, dir);
}

std::string generate_cs(const std::string& base, const std::string& blif)
{
  // A new directory for each call means that the file read back can only come from this run.
  std::string dir = make_temp_dir("cs");
  run_result r = generate(dir, base, blif, {"-cs"});
  // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
  // function that returns a string.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return read_file(dir + "/" + base + ".cs");
}

// ---- exact text

// No input, no output, no register, no equation: every optional part absent.
TEST(CsharpTargetText, EmptyModel)
{
  std::string expected = kToggleCs;
  // The empty class differs from the toggle one only where the register and
  // its equation appear.
  std::string empty = generate_cs("empty", ".model empty\n.end\n");
  std::string from_toggle = expected;
  // Removes the first occurrence of a fragment that must be there. The ASSERT leaves only the
  // lambda, so a fragment that is not found is reported and the test goes on with the next cut; it
  // also keeps erase() from being called with npos, which would throw.
  auto cut = [&](const std::string& what) {
    std::string::size_type at = from_toggle.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    from_toggle.erase(at, what.size());
  };
  // The fragments are written with the toggle names, so all the cuts have to be made before the
  // renaming below. Each one takes the blank line after its statement too, since the empty class
  // has neither.
  cut("private bool toggle_t,\n   toggle_tnext;\n\n");
  cut("  toggle_t = !false;\n\n");
  cut("// internal definitions \n  toggle_def_node[2]= toggle_t;\n   toggle_tnext= !toggle_def_node[2];\n\n");
  cut("  toggle_t = toggle_tnext;\n\n");
  // The search restarts from the beginning after each replacement and still ends, because "empty"
  // does not contain "toggle".
  for (std::string::size_type at; (at = from_toggle.find("toggle")) != std::string::npos;)
    from_toggle.replace(at, 6, "empty");
  // The array is declared even when no equation uses it, here with 2 entries in place of 4. The
  // count 11 is the length of "new bool[4]".
  from_toggle.replace(from_toggle.find("new bool[4]"), 11, "new bool[2]");
  EXPECT_EQ(empty, from_toggle);
}

// No input, no output; a register reset to 1 and loaded from its negation.
TEST(CsharpTargetText, ToggleWithoutInputsOrOutputs)
{
  // The next-state signal is called tnext, which is also the register name plus "next", so this
  // model cannot tell which of the two the class uses. FullModel can: its register r is loaded
  // from d, and the class says full_rnext.
  EXPECT_EQ(generate_cs("toggle", ".model toggle\n.latch tnext t 1\n.names t tnext\n0 1\n.end\n"), kToggleCs);
}

// Inputs, outputs, a register reset to 0 whose next-state signal has a name
// of its own, a local, an output read by another equation.
TEST(CsharpTargetText, FullModel)
{
  // The declarations are in reverse name order on purpose for the expected text, which lists a
  // before b and x before y. The two rows of the last table, 10 and 01, make d the exclusive or of
  // a and r.
  EXPECT_EQ(generate_cs("full", ".model full\n.inputs b a\n.outputs y x\n.latch d r 0\n.names a b t\n11 1\n"
                                ".names t r x\n1- 1\n-1 1\n.names x y\n0 1\n.names a r d\n10 1\n01 1\n.end\n"),
            kFullCs);
}

TEST(CsharpTargetText, LevelChangesNothing)
{
  // The C# text must be the same at levels 0, 1 and 2, unlike the formulas of the documentation
  // targets, whose products change with the level.
  std::string blif = read_file(fixture_path("counter"));
  std::vector<std::string> seen;
  for (const char* level : {"-O0", "-O1", "-O2"}) {
    std::string dir = make_temp_dir("cs-level");
    run_result r = generate(dir, "counter", blif, {level, "-cs"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    seen.push_back(read_file(dir + "/counter.cs"));
  }
  // Without this check three empty files would compare equal and the test would pass on nothing.
  ASSERT_FALSE(seen[0].empty());
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[2], seen[0]);
}

// ---- compiled and simulated

// A Main that runs one of the classes, named on its command line, over a
// script read from its standard input; a reset is a new object.
std::string csharp_driver(const std::vector<sim_model>& models, const std::string& class_of_dir = "")
{
  // The driver is one C# source with a run_ method for each model and a Main that chooses between
  // them, so a single compilation serves all the models. Each script line gives one answer line:
  // "R" is echoed after the object is replaced, and a line of input digits is answered with the
  // output digits of that step.
  std::ostringstream d;
  d << "using System;\n"
    << "public class KrevinSimDriver\n{\n";
  for (const sim_model& m : models) {
    // The class carries only the last part of the base name, so a base such as sub/counter needs
    // its class name given in class_of_dir. That name is then used for each model in the list,
    // which suits a list of one: two models would define the same run_ method twice.
    std::string cls = class_of_dir.empty() ? m.base : class_of_dir;
    d << "  static void run_" << cls << "()\n  {\n"
      << "    " << cls << " m = new " << cls << "();\n"
      << "    string line;\n"
      << "    while ((line = Console.ReadLine()) != null) {\n"
      << "      if (line == \"R\") { m = new " << cls << "(); Console.WriteLine(\"R\"); continue; }\n";
    // Character k of the line drives input k. All inputs are set at each step because Automaton()
    // ends with Reset_Inputs(), which puts them back to false.
    for (size_t k = 0; k < m.inputs.size(); k++)
      d << "      m.P_" << m.inputs[k] << " = line[" << k << "] == '1';\n";
    // The outputs are read after Automaton() returns and still belong to this step: React()
    // computed them from the old registers, and Next() changes only the registers. Starting the
    // sum with an empty string makes it a concatenation, and gives an empty line for a model
    // without outputs.
    d << "      m.Automaton();\n"
      << "      Console.WriteLine(\"\"";
    for (const std::string& o : m.outputs) d << " + (m.GS_" << o << " ? \"1\" : \"0\")";
    d << ");\n"
      << "    }\n"
      << "  }\n";
  }
  d << "  public static int Main(string[] args)\n  {\n";
  for (const sim_model& m : models) {
    std::string cls = class_of_dir.empty() ? m.base : class_of_dir;
    d << "    if (args.Length > 0 && args[0] == \"" << cls << "\") { run_" << cls << "(); return 0; }\n";
  }
  // An unknown or absent class name ends with 2, so a wrong name fails the exit code check instead
  // of passing as an empty answer.
  d << "    return 2;\n  }\n}\n";
  return d.str();
}

// Feeds one script both to the compiled class and to the reference model and compares the answers.
// The name argument selects the class in Main and names the .stim file, so it is given without a
// directory even when m.base has one. A failing ASSERT leaves only this function, so a caller that
// loops over models goes on with the next one.
void expect_same_behaviour(const std::string& dir, const std::string& program, const std::string& name,
                           const sim_model& m)
{
  // The last argument depends only on the length of the base name, 20240 + 7 = 20247 for counter,
  // so it is the same at each run of the test.
  std::string script = stimulus_script(m, make_plan(m.model, 400, 20240 + static_cast<unsigned>(m.base.size())));
  write_file(dir + "/" + name + ".stim", script);
  run_result run = run_command(program + " " + name + " < " + name + ".stim", dir);
  ASSERT_EQ(run.exit_code, 0) << m.base << ": " << run.err;
  EXPECT_EQ(first_difference(expected_answers(m, script), run.out), "") << m.base;
}

TEST(CsharpTargetSimulation, GeneratedClassesCompileAndBehaveAsTheModel)
{
  std::string dir = make_temp_dir("cs-sim");
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& f : kSimulatedFixtures) files.emplace_back(f, fixture_path(f));
  // A benchmark is taken only when its file is present, whereas the fixtures are added without a
  // check, so one that does not load is reported as a failure below.
  for (const std::string& b : kSimulatedBenchmarks)
    if (file_exists(std::string(KREVIN_BENCHMARKS) + "/" + b + ".blif"))
      files.emplace_back(b, std::string(KREVIN_BENCHMARKS) + "/" + b + ".blif");
  std::vector<sim_model> models;
  for (const auto& f : files) {
    sim_model m;
    std::string error;
    if (!load_sim_model(f.second, f.first, m, error)) {
      ADD_FAILURE() << f.first << ": " << error;
      continue;
    }
    run_result r = generate(dir, f.first, read_file(f.second), {"-cs"});
    if (r.exit_code != 0) {
      ADD_FAILURE() << f.first << ": exit " << r.exit_code << "\n" << r.err;
      continue;
    }
    // Only models that loaded and generated with exit code 0 get here. The driver and the mcs
    // command name the class of each entry, so one without its .cs file would break the
    // compilation for all the others.
    models.push_back(m);
  }
  ASSERT_FALSE(models.empty());

  write_file(dir + "/driver.cs", csharp_driver(models));
  std::string cmd = "mcs -nologo -out:sim.exe driver.cs";
  for (const sim_model& m : models) cmd += " " + m.base + ".cs";
  run_result cc = run_command(cmd, dir);
  ASSERT_EQ(cc.exit_code, 0) << cc.out << cc.err;

  for (const sim_model& m : models) expect_same_behaviour(dir, "mono sim.exe", m.base, m);
}

TEST(CsharpTargetSimulation, BaseNameWithDirectory)
{
  std::string dir = make_temp_dir("cs-dir");
  // The directory must exist before generate() writes sub/counter.blif into it.
  ASSERT_EQ(run_command("mkdir sub", dir).exit_code, 0);
  sim_model m;
  std::string error;
  ASSERT_TRUE(load_sim_model(fixture_path("counter"), "sub/counter", m, error)) << error;
  run_result r = generate(dir, "sub/counter", read_file(fixture_path("counter")), {"-cs"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string cs = read_file(dir + "/sub/counter.cs");
  // The file goes into sub/, but the class is plain counter and the path appears nowhere in the
  // text, as a slash cannot be part of a C# identifier.
  EXPECT_NE(cs.find(" public class counter\n"), std::string::npos);
  EXPECT_EQ(cs.find("sub/"), std::string::npos);

  write_file(dir + "/driver.cs", csharp_driver({m}, "counter"));
  run_result cc = run_command("mcs -nologo -out:sim.exe driver.cs sub/counter.cs", dir);
  ASSERT_EQ(cc.exit_code, 0) << cc.out << cc.err;
  expect_same_behaviour(dir, "mono sim.exe", "counter", m);
}

// The class keeps inputs and registers in fields of their own, but one signal
// cannot be both: the run stops before any target, naming it.
TEST(CsharpTargetSimulation, RegisterThatIsAnInputIsRefused)
{
  std::string dir = make_temp_dir("cs-clash");
  run_result r = generate(dir, "regin", ".model regin\n.inputs a q\n.outputs z\n.latch a q 0\n.names q z\n1 1\n.end\n",
                          {"-cs", "-c"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("PARSING ERROR: regin.blif: line 4: signal \"q\" is driven twice: by the .latch line here and "
                       "by the .inputs line at line 2 !\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(file_exists(dir + "/regin.cs"));
  EXPECT_FALSE(file_exists(dir + "/regin.c"));
}

}  // namespace
