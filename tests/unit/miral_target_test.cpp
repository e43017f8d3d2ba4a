// The MIRAL target: exact text of the module, and its register declarations
// and equations read back and run against the reference simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "automaton/b_automaton.h"
#include "tests/support/formula_check.h"
#include "tests/support/target_sim.h"
#include "tests/support/testutil.h"

namespace {

generated generate(const std::string& base, const std::string& blif, const std::vector<std::string>& options)
{
  return generate_target(base, blif, options, ".mi");
}

// The level is fixed at -O1, so the expected texts below hold for that level alone; the level test
// calls run_krevin itself.
std::string miral_of(const std::string& base, const std::string& blif)
{
  generated g = generate(base, blif, {"-mi", "-O1"});
  EXPECT_EQ(g.run.exit_code, 0) << g.run.err;
  return g.text;
}

}  // namespace

// ---- exact text

TEST(MiralTargetText, Templates)
{
  // One row gives a model and the whole module expected for it, compared character by character,
  // down to the space after "Register: ".
  struct text_case
  {
    const char* what;
    const char* base;
    const char* blif;
    const char* expected;
  };
  // An absent port list leaves no line at all, while absent locals leave a blank line and also
  // drop the braces around the machine. A register line reads name, reset value, next-state
  // signal; a comma ends each but the last, which takes a semicolon. Constants are digits, so z is
  // "z = 0;" where the LUSTRE node has false. Equations need not follow the order of the model: in
  // comb, z is written before o although o comes first in the BLIF text. In ports the register's
  // next state is the input a itself, so no equation is written.
  const text_case cases[] = {
      {"inputs, outputs, a local and two registers", "full", full_blif,
       "module full:\n"
       "Input: a, b;\n"
       "Output: x, y;\n"
       "\n"
       "local t\n"
       "{\n"
       "Mealy Machine\n"
       "\n"
       "Register: \n"
       "r : 1 : rn,\n"
       "s : 0 : sn;\n"
       "\n"
       "rn = not s and a;\n"
       "sn = r;\n"
       "y = not s;\n"
       "t = r and a;\n"
       "x = b or t;\n"
       "\n"
       "}\n"
       "end\n"
       "\n"},
      {"no inputs, one register", "noin", ".model noin\n.outputs o\n.latch n r 0\n.names r n\n0 1\n.names r o\n1 1\n.end\n",
       "module noin:\n"
       "Output: o;\n"
       "\n"
       "\n"
       "Mealy Machine\n"
       "\n"
       "Register: \n"
       "r : 0 : n;\n"
       "\n"
       "n = not r;\n"
       "o = r;\n"
       "\n"
       "end\n"
       "\n"},
      {"no outputs, two locals", "noout",
       ".model noout\n.inputs a b\n.latch n r 1\n.names a b u\n11 1\n.names a b v\n00 1\n.names u v r n\n1-- 1\n-1- 1\n--1 1\n.end\n",
       "module noout:\n"
       "Input: a, b;\n"
       "\n"
       "local u, v\n"
       "{\n"
       "Mealy Machine\n"
       "\n"
       "Register: \n"
       "r : 1 : n;\n"
       "\n"
       "u = a and b;\n"
       "v = not a and not b;\n"
       "n = r or u or v;\n"
       "\n"
       "}\n"
       "end\n"
       "\n"},
      {"no registers; a constant comes first", "comb", ".model comb\n.inputs a b\n.outputs o z\n.names a b o\n11 1\n.names z\n.end\n",
       "module comb:\n"
       "Input: a, b;\n"
       "Output: o, z;\n"
       "\n"
       "\n"
       "Mealy Machine\n"
       "\n"
       "z = 0;\n"
       "o = a and b;\n"
       "\n"
       "end\n"
       "\n"},
      {"no equations", "ports", ".model ports\n.inputs a\n.latch a r 1\n.end\n",
       "module ports:\n"
       "Input: a;\n"
       "\n"
       "\n"
       "Mealy Machine\n"
       "\n"
       "Register: \n"
       "r : 1 : a;\n"
       "\n"
       "end\n"
       "\n"},
      {"nothing at all", "empty", ".model empty\n.end\n",
       "module empty:\n"
       "\n"
       "\n"
       "Mealy Machine\n"
       "\n"
       "end\n"
       "\n"},
  };
  // The trace names the row, and the loop goes on after a mismatch, so one run shows every row
  // that differs.
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(miral_of(c.base, c.blif), c.expected);
  }
}

TEST(MiralTargetText, BaseNameWithDirectory)
{
  generated g = generate("sub/comb", ".model comb\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", {"-mi"});
  EXPECT_EQ(g.run.exit_code, 0) << g.run.err;
  // The directory part of "sub/comb" must not reach the module name.
  EXPECT_EQ(text_lines(g.text).at(0), "module comb:");
}

// Only the equation lines change with the level, and they are those of the
// plain-text documentation at that level.
TEST(MiralTargetText, LevelChangesOnlyTheEquationLines)
{
  // Lines of the MIRAL file at each level; the array below holds the matching "o = " line taken
  // from the .doc file of the same run.
  std::vector<std::string> at_level[3];
  std::string equation[3];
  for (int level = 0; level < 3; level++) {
    // Each level writes into a directory of its own, so a file left by the level before cannot be
    // read by mistake.
    std::string dir = make_temp_dir("miral");
    write_file(dir + "/lv.blif", levels_blif);
    ASSERT_EQ(run_krevin({"lv", "-mi", "-doc", "-O" + std::to_string(level)}, dir).exit_code, 0);
    at_level[level] = text_lines(read_file(dir + "/lv.mi"));
    for (const std::string& l : text_lines(read_file(dir + "/lv.doc")))
      if (l.compare(0, 4, "o = ") == 0) equation[level] = l;
  }
  // Neighbouring levels must give different equations, otherwise the line comparison below would
  // hold even if the option changed nothing.
  EXPECT_NE(equation[0], equation[1]);
  EXPECT_NE(equation[1], equation[2]);
  for (int level = 0; level < 3; level++) {
    SCOPED_TRACE("level " + std::to_string(level));
    // The loop indexes both line lists with k, so their sizes must agree before it starts.
    ASSERT_EQ(at_level[level].size(), at_level[0].size());
    for (size_t k = 0; k < at_level[0].size(); k++) {
      if (at_level[0][k].compare(0, 4, "o = ") == 0)
        EXPECT_EQ(at_level[level][k], equation[level]);
      else
        EXPECT_EQ(at_level[level][k], at_level[0][k]);
    }
  }
}

// The automaton is built by hand to reach reset values a BLIF file does not give. r0 has 2, r1 has
// 1 and r2 has -1, and the text must show 0, 1 and 0: a value other than 1 is written as 0, not
// printed as it is.
TEST(MiralTargetText, OnlyOneShowsOne)
{
  // All three registers take the input a as their next state. It is a port already, so no locals
  // and no equations are expected and the text ends right after the register list.
  std::list<String> registers{"r0", "r1", "r2"}, next{"a", "a", "a"};
  std::set<String> inputs{"a"}, none;
  b_autom_dec d(registers, next, inputs, none, none);
  int values[3] = {2, 1, -1};
  b_automaton a(&d, values, d.manager_associe()->Bdd_one(), d.manager_associe()->Bdd_zero());
  std::ostringstream out;
  a.MI_put(out, 1, "m");
  EXPECT_EQ(out.str(),
            "module m:\n"
            "Input: a;\n"
            "\n"
            "\n"
            "Mealy Machine\n"
            "\n"
            "Register: \n"
            "r0 : 0 : a,\n"
            "r1 : 1 : a,\n"
            "r2 : 0 : a;\n"
            "\n"
            "end\n"
            "\n");
}

// ---- read back and run

// Each fixture at every level, read back by the one MIRAL reader of the
// tests, declarations checked, and run in file order next to the reference
// simulator.
TEST(MiralTargetSimulation, EquationsBehaveAsTheModelAtEveryLevel)
{
  // The same fixture text goes to the reference parser and to the program. ASSERT guards the steps
  // that the later ones build on: without a parsed model or a readable file, the simulation would
  // compare nothing useful.
  for (const std::string& fixture : kSimulatedFixtures) {
    for (int level = 0; level < 3; level++) {
      SCOPED_TRACE(fixture + " at level " + std::to_string(level));
      std::string blif = read_file(fixture_path(fixture));
      blif_model model;
      std::string error;
      ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
      generated g = generate(fixture, blif, {"-mi", "-O" + std::to_string(level)});
      ASSERT_EQ(g.run.exit_code, 0) << g.run.err;
      file_automaton a;
      // The reader reports trouble as text, so the empty string is success; the generated file is
      // printed when it is not.
      ASSERT_EQ(read_formula_file(formula_target::miral, g.text, "", model_names(model), a), "") << g.text;
      EXPECT_EQ(declaration_faults(a), "") << g.text;
      // Three fixed seeds give different stimuli that stay the same from run to run.
      for (unsigned seed = 1; seed <= 3; seed++)
        EXPECT_EQ(file_order_fault(a, model, random_stimuli(model, 40, seed)), "") << g.text;
    }
  }
}
