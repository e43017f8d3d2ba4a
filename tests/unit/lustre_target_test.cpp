// The LUSTRE target: exact text of the node, and its equations read back and
// run against the reference simulator.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "automaton/b_automaton.h"
#include "tests/support/formula_check.h"
#include "tests/support/target_sim.h"
#include "tests/support/testutil.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

generated generate(const std::string& base, const std::string& blif, const std::vector<std::string>& options,
                   const std::string& extension = ".lus")
{
  return generate_target(base, blif, options, extension);
}

// A failed run is reported with EXPECT because the ASSERT macros return without a value and cannot
// stand in a function that returns a string. The caller then still compares the text, so one
// broken run can show up as two failures.
std::string lustre_of(const std::string& base, const std::string& blif, const std::string& level = "-O1")
{
  generated g = generate(base, blif, {"-lustre", level});
  EXPECT_EQ(g.run.exit_code, 0) << g.run.err;
  return g.text;
}

}  // namespace

// ---- exact text

TEST(LustreTargetText, Templates)
{
  // One row gives a model and the whole file expected for it. The comparison is exact, so blank
  // lines and the space missing before "=" in the register lines count too.
  struct text_case
  {
    const char* what;
    const char* base;
    const char* blif;
    const char* expected;
  };
  // The rows pin what happens to each part that is absent. Without outputs the "returns" line
  // turns into a blank line, and so does the var line when nothing is local. Without inputs the
  // head gets a parameter named useless. The "internal definitions" comment appears only when
  // equations follow it. The var line lists locals, then registers, then next-state signals, as in
  // "t, r, s, rn, sn" for full. A reset value of 1 is written "true-> pre(...)" and 0 "false->
  // pre(...)".
  const text_case cases[] = {
      {"inputs, outputs, a local and two registers", "full", full_blif,
       "node full(a, b: bool)\n"
       "     returns (x, y: bool);\n"
       "\n"
       "var t, r, s, rn, sn: bool;\n"
       "let\n"
       "  r= true-> pre(rn);\n"
       "  s= false-> pre(sn);\n"
       "\n"
       "  /* internal definitions */\n"
       "rn = not s and a;\n"
       "sn = r;\n"
       "y = not s;\n"
       "t = r and a;\n"
       "x = b or t;\n"
       "\n"
       "tel\n"
       "\n"},
      {"no inputs", "noin", ".model noin\n.outputs o\n.latch n r 0\n.names r n\n0 1\n.names r o\n1 1\n.end\n",
       "node noin(useless : bool)\n"
       "     returns (o: bool);\n"
       "\n"
       "var r, n: bool;\n"
       "let\n"
       "  r= false-> pre(n);\n"
       "\n"
       "  /* internal definitions */\n"
       "n = not r;\n"
       "o = r;\n"
       "\n"
       "tel\n"
       "\n"},
      {"no outputs, one register reset to 1", "noout",
       ".model noout\n.inputs a\n.latch n r 1\n.names a r n\n10 1\n01 1\n.end\n",
       "node noout(a: bool)\n"
       "\n"
       "\n"
       "var r, n: bool;\n"
       "let\n"
       "  r= true-> pre(n);\n"
       "\n"
       "  /* internal definitions */\n"
       "n = r and not a or not r and a;\n"
       "\n"
       "tel\n"
       "\n"},
      {"neither locals nor registers", "comb", ".model comb\n.inputs a b\n.outputs o\n.names a b o\n11 1\n.end\n",
       "node comb(a, b: bool)\n"
       "     returns (o: bool);\n"
       "\n"
       "\n"
       "let\n"
       "\n"
       "  /* internal definitions */\n"
       "o = a and b;\n"
       "\n"
       "tel\n"
       "\n"},
      {"no equations", "ports", ".model ports\n.inputs a b\n.end\n",
       "node ports(a, b: bool)\n"
       "\n"
       "\n"
       "\n"
       "let\n"
       "\n"
       "tel\n"
       "\n"},
      {"nothing at all", "empty", ".model empty\n.end\n",
       "node empty(useless : bool)\n"
       "\n"
       "\n"
       "\n"
       "let\n"
       "\n"
       "tel\n"
       "\n"},
      {"constants are booleans", "k",
       ".model k\n.inputs a\n.outputs k0 k1 k2\n.names k0\n.names k1\n1\n.names a k2\n0 1\n.end\n",
       "node k(a: bool)\n"
       "     returns (k0, k1, k2: bool);\n"
       "\n"
       "\n"
       "let\n"
       "\n"
       "  /* internal definitions */\n"
       "k0 = false;\n"
       "k1 = true;\n"
       "k2 = not a;\n"
       "\n"
       "tel\n"
       "\n"},
      // Next-state signals that are ports or registers already, and one shared
      // by two registers: each name is declared once, in the head or in the
      // var line.
      {"names declared once", "once",
       ".model once\n.inputs a\n.outputs o\n.latch o r1 0\n.latch n r2 1\n.latch n r3 0\n.latch r1 r4 0\n"
       ".latch a r5 1\n.latch d q 0\n.names a o\n1 1\n.names r1 a n\n11 1\n.names q a d\n01 1\n.end\n",
       "node once(a: bool)\n"
       "     returns (o: bool);\n"
       "\n"
       "var r1, r2, r3, r4, r5, q, n, d: bool;\n"
       "let\n"
       "  r1= false-> pre(o);\n"
       "  r2= true-> pre(n);\n"
       "  r3= false-> pre(n);\n"
       "  r4= false-> pre(r1);\n"
       "  r5= true-> pre(a);\n"
       "  q= false-> pre(d);\n"
       "\n"
       "  /* internal definitions */\n"
       "o = a;\n"
       "n = r1 and a;\n"
       "d = not q and a;\n"
       "\n"
       "tel\n"
       "\n"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the trace names the row that failed.
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lustre_of(c.base, c.blif), c.expected);
  }
}

// A path in the base name names the file, not the node.
TEST(LustreTargetText, BaseNameWithDirectory)
{
  generated g = generate("sub/comb", ".model comb\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", {"-lustre"});
  EXPECT_EQ(g.run.exit_code, 0) << g.run.err;
  // The call to at() throws on an empty file, where [] would be undefined behaviour.
  EXPECT_EQ(text_lines(g.text).at(0), "node comb(a: bool)");
}

// The model is run with and without -lustre, and the first run's output is the baseline. Whatever
// -mi prints by itself cancels out, and the count line must be the sole addition, at the end of
// both streams. The count is 1 because t is the one local of full; the next-state signals rn and
// sn are in the var line but are not counted.
TEST(LustreTargetText, LocalCountOnBothStreams)
{
  std::string dir = make_temp_dir("lustre");
  write_file(dir + "/full.blif", full_blif);
  run_result without = run_krevin({"full", "-mi"}, dir);
  run_result with = run_krevin({"full", "-mi", "-lustre"}, dir);
  ASSERT_EQ(with.exit_code, 0) << with.err;
  EXPECT_EQ(with.out, without.out + "nb_var locale detecte: 1\n");
  EXPECT_EQ(with.err, without.err + "nb_var locale detecte: 1\n");
  // The count belongs to the streams and must not leak into the generated node.
  EXPECT_EQ(read_file(dir + "/full.lus").find("nb_var"), std::string::npos);
}

// Only the equation lines change with the level, and they are the lines of the
// plain-text documentation at that level.
TEST(LustreTargetText, LevelChangesOnlyTheEquationLines)
{
  // Lines of the LUSTRE file at each level. The array below holds the "o = " line of the .doc file
  // from the same run, which serves as the expected text.
  std::vector<std::string> at_level[3];
  std::string equation[3];
  for (int level = 0; level < 3; level++) {
    std::string option = "-O" + std::to_string(level);
    std::string dir = make_temp_dir("lustre");
    write_file(dir + "/lv.blif", levels_blif);
    ASSERT_EQ(run_krevin({"lv", "-lustre", "-doc", option}, dir).exit_code, 0);
    at_level[level] = text_lines(read_file(dir + "/lv.lus"));
    for (const std::string& l : text_lines(read_file(dir + "/lv.doc")))
      if (l.compare(0, 4, "o = ") == 0) equation[level] = l;
  }
  // If two levels gave the same equation, the comparison below could pass without showing that the
  // level has any effect, so all three pairs must differ first.
  EXPECT_NE(equation[0], equation[1]);
  EXPECT_NE(equation[1], equation[2]);
  EXPECT_NE(equation[0], equation[2]);
  for (int level = 0; level < 3; level++) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Equal line counts are required before the loop, since k runs over the lines of level 0 and
    // also indexes those of the other level.
    ASSERT_EQ(at_level[level].size(), at_level[0].size());
    for (size_t k = 0; k < at_level[0].size(); k++) {
      // A line starting with "o = " is held against the documentation of its own level; the others
      // must match level 0 word for word.
      if (at_level[0][k].compare(0, 4, "o = ") == 0)
        EXPECT_EQ(at_level[level][k], equation[level]);
      else
        EXPECT_EQ(at_level[level][k], at_level[0][k]);
    }
  }
}

// Initial values other than 0 and 1 cannot come from a BLIF file.
TEST(LustreTargetText, OnlyOneIsTrue)
{
  // All four registers share the next-state signal n, so n must come up once in the var line
  // although four register lines read it.
  std::list<String> registers{"r0", "r1", "r2", "r3"}, next{"n", "n", "n", "n"};
  std::set<String> none;
  b_autom_dec d(registers, next, none, none, none);
  // The values pair up with the registers by position: r0 has 0, r1 has 1, r2 has 2 and r3 has -1.
  // The expected text shows true for r1 alone, so the writer tests for equality with 1, not for a
  // value other than zero.
  int values[4] = {0, 1, 2, -1};
  b_automaton a(&d, values, d.manager_associe()->Bdd_one(), d.manager_associe()->Bdd_zero());
  std::ostringstream out;
  // The writer is called inside this process and prints its count straight to both standard
  // streams, so both captures must start before the call. The node itself goes to the string
  // stream. The count is 0 because n is a next-state signal, not a local.
  CaptureStdout();
  CaptureStderr();
  a.LUSTRE_put(out, 1, "m");
  EXPECT_EQ(GetCapturedStderr(), "nb_var locale detecte: 0\n");
  EXPECT_EQ(GetCapturedStdout(), "nb_var locale detecte: 0\n");
  EXPECT_EQ(out.str(),
            "node m(useless : bool)\n"
            "\n"
            "\n"
            "var r0, r1, r2, r3, n: bool;\n"
            "let\n"
            "  r0= false-> pre(n);\n"
            "  r1= true-> pre(n);\n"
            "  r2= false-> pre(n);\n"
            "  r3= false-> pre(n);\n"
            "\n"
            "tel\n"
            "\n");
}

// ---- read back and run

// Each fixture at every level, read back by the one LUSTRE reader of the
// tests, declarations checked, and run in file order next to the reference
// simulator.
TEST(LustreTargetSimulation, EquationsBehaveAsTheModelAtEveryLevel)
{
  // The fixture text is parsed into the reference model and also given to the program, so both
  // sides start from the same source. The steps use ASSERT up to the reading of the file, because
  // the later checks would work on an empty or half-filled automaton.
  for (const std::string& fixture : kSimulatedFixtures) {
    for (int level = 0; level < 3; level++) {
      SCOPED_TRACE(fixture + " at level " + std::to_string(level));
      std::string blif = read_file(fixture_path(fixture));
      blif_model model;
      std::string error;
      ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
      generated g = generate(fixture, blif, {"-lustre", "-O" + std::to_string(level)});
      ASSERT_EQ(g.run.exit_code, 0) << g.run.err;
      file_automaton a;
      // The reader returns an error text, so the empty string means success. It is given the names
      // of the model along with the file.
      ASSERT_EQ(read_formula_file(formula_target::lustre, g.text, "", model_names(model), a), "") << g.text;
      EXPECT_EQ(declaration_faults(a), "") << g.text;
      // Every declared signal but the inputs is defined exactly once.
      std::map<std::string, int> definitions;
      // Register lines and equations both count as definitions. In full, r gets its one definition
      // from "r= true-> pre(rn)" and rn from its equation.
      for (const file_register& r : a.registers) definitions[r.name]++;
      for (const file_equation& e : a.equations) definitions[e.name]++;
      for (const std::string& d : a.declared) {
        // The name useless is let through with no definition, as it is the parameter the writer
        // adds to a node without inputs.
        bool input = std::find(a.inputs.begin(), a.inputs.end(), d) != a.inputs.end() || d == "useless";
        // Looking up a name that is not in the map inserts it with 0, so a declared signal that
        // nothing defines fails here as 0 against 1, and one defined twice as 2 against 1.
        EXPECT_EQ(definitions[d], input ? 0 : 1) << d << "\n" << g.text;
      }
      // The seeds are fixed, so a failure comes back with the same stimuli on the next run.
      for (unsigned seed = 1; seed <= 3; seed++)
        EXPECT_EQ(file_order_fault(a, model, random_stimuli(model, 40, seed)), "") << g.text;
    }
  }
}
