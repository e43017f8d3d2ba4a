// The ESTEREL target: exact text of the module, and its register branches and
// equation blocks read back and run against the reference simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "automaton/b_automaton.h"
#include "tests/support/formula_check.h"
#include "tests/support/target_sim.h"
#include "tests/support/testutil.h"

namespace {

// Fixes the suffix of the file to read back, so the tests name just the base, the model text and
// the options. It checks nothing itself: the result carries both the run and the text, and each
// caller has to look at the exit code before it relies on the text.
generated generate(const std::string& base, const std::string& blif, const std::vector<std::string>& options)
{
  return generate_target(base, blif, options, ".strl");
}

// Runs at one fixed level because the conditions, and so the exact text, change with it; the
// expected texts below hold for -O1 only. The check is an EXPECT since the ASSERT macros return
// without a value and cannot be used in a function that returns a string. After a failed run the
// text is still returned and compared.
std::string esterel_of(const std::string& base, const std::string& blif)
{
  generated g = generate(base, blif, {"-esterel", "-O1"});
  EXPECT_EQ(g.run.exit_code, 0) << g.run.err;
  return g.text;
}

}  // namespace

// ---- exact text

TEST(EsterelTargetText, Templates)
{
  // One row of the table below. A new case needs only a new row, as the loop after the table
  // treats all rows alike.
  struct text_case
  {
    // Used only in the trace, to tell which row failed.
    const char* what;
    // The base name given to the run; in each row the module line of the expected text carries the
    // same word.
    const char* base;
    const char* blif;
    // The whole file, blank lines included. An absent input or output declaration still leaves its
    // line empty, which is why the row without any ports or registers has four blank lines between
    // the module line and the loop.
    const char* expected;
  };
  // A latch with initial value 1 gets an emit of its register before the run of my_pre, one with 0
  // gets the run alone. The signal list holds the registers first, then the other internal signals
  // not yet declared: in the last row o, a and r1 are next states too but already have a
  // declaration, and n feeds both r2 and r3 yet appears once, giving r1 to r5, q, n, d. A constant
  // has no signal to test, so it is written with tick: "not tick" for 0, "tick" for 1.
  const text_case cases[] = {
      {"inputs, outputs, a local and two registers", "full", full_blif,
       "module full:\n"
       "input a, \n"
       "       b;\n"
       "output x, \n"
       "        y;\n"
       "\n"
       "signal r, s, rn, sn, t in\n"
       "\n"
       "  [\n"
       "    emit r;\n"
       "    run my_pre [signal rn / S,   r / preS]\n"
       "  ]\n"
       "  ||\n"
       "  [\n"
       "    run my_pre [signal sn / S,   s / preS]\n"
       "  ]\n"
       "  ||\n"
       "\n"
       "  loop\n"
       "    [\n"
       "  present [not s and a] then\n"
       "    emit rn\n"
       "  end present\n"
       "  ||\n"
       "  present [r] then\n"
       "    emit sn\n"
       "  end present\n"
       "  ||\n"
       "  present [not s] then\n"
       "    emit y\n"
       "  end present\n"
       "  ||\n"
       "  present [r and a] then\n"
       "    emit t\n"
       "  end present\n"
       "  ||\n"
       "  present [b or t] then\n"
       "    emit x\n"
       "  end present\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end signal\n"
       "end module\n"
       "\n"},
      {"no inputs, one equation", "noin", ".model noin\n.outputs o\n.latch o r 0\n.names r o\n0 1\n.end\n",
       "module noin:\n"
       "\n"
       "output o;\n"
       "\n"
       "signal r in\n"
       "\n"
       "  [\n"
       "    run my_pre [signal o / S,   r / preS]\n"
       "  ]\n"
       "  ||\n"
       "\n"
       "  loop\n"
       "    [\n"
       "  present [not r] then\n"
       "    emit o\n"
       "  end present\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end signal\n"
       "end module\n"
       "\n"},
      {"no outputs", "noout", ".model noout\n.inputs a\n.latch n r 1\n.names a r n\n10 1\n01 1\n.end\n",
       "module noout:\n"
       "input a;\n"
       "\n"
       "\n"
       "signal r, n in\n"
       "\n"
       "  [\n"
       "    emit r;\n"
       "    run my_pre [signal n / S,   r / preS]\n"
       "  ]\n"
       "  ||\n"
       "\n"
       "  loop\n"
       "    [\n"
       "  present [r and not a or not r and a] then\n"
       "    emit n\n"
       "  end present\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end signal\n"
       "end module\n"
       "\n"},
      {"no registers and no locals", "comb", ".model comb\n.inputs a b\n.outputs o\n.names a b o\n11 1\n.end\n",
       "module comb:\n"
       "input a, \n"
       "       b;\n"
       "output o;\n"
       "\n"
       "\n"
       "  loop\n"
       "    [\n"
       "  present [a and b] then\n"
       "    emit o\n"
       "  end present\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end module\n"
       "\n"},
      {"constants", "k", ".model k\n.inputs a\n.outputs k0 k1\n.names k0\n.names k1\n1\n.end\n",
       "module k:\n"
       "input a;\n"
       "output k0, \n"
       "        k1;\n"
       "\n"
       "\n"
       "  loop\n"
       "    [\n"
       "  present [not tick] then\n"
       "    emit k0\n"
       "  end present\n"
       "  ||\n"
       "  present [tick] then\n"
       "    emit k1\n"
       "  end present\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end module\n"
       "\n"},
      // The loop closes the parallel composition even with nothing to emit.
      {"no equations", "ports", ".model ports\n.inputs a\n.latch a r 1\n.end\n",
       "module ports:\n"
       "input a;\n"
       "\n"
       "\n"
       "signal r in\n"
       "\n"
       "  [\n"
       "    emit r;\n"
       "    run my_pre [signal a / S,   r / preS]\n"
       "  ]\n"
       "  ||\n"
       "\n"
       "  loop\n"
       "    [\n"
       "  nothing\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end signal\n"
       "end module\n"
       "\n"},
      {"nothing at all", "empty", ".model empty\n.end\n",
       "module empty:\n"
       "\n"
       "\n"
       "\n"
       "\n"
       "  loop\n"
       "    [\n"
       "  nothing\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end module\n"
       "\n"},
      // A port or register named again as a local signal would hide it.
      {"names declared once", "once",
       ".model once\n.inputs a\n.outputs o\n.latch o r1 0\n.latch n r2 1\n.latch n r3 0\n.latch r1 r4 0\n"
       ".latch a r5 1\n.latch d q 0\n.names a o\n1 1\n.names r1 a n\n11 1\n.names q a d\n01 1\n.end\n",
       "module once:\n"
       "input a;\n"
       "output o;\n"
       "\n"
       "signal r1, r2, r3, r4, r5, q, n, d in\n"
       "\n"
       "  [\n"
       "    run my_pre [signal o / S,   r1 / preS]\n"
       "  ]\n"
       "  ||\n"
       "  [\n"
       "    emit r2;\n"
       "    run my_pre [signal n / S,   r2 / preS]\n"
       "  ]\n"
       "  ||\n"
       "  [\n"
       "    run my_pre [signal n / S,   r3 / preS]\n"
       "  ]\n"
       "  ||\n"
       "  [\n"
       "    run my_pre [signal r1 / S,   r4 / preS]\n"
       "  ]\n"
       "  ||\n"
       "  [\n"
       "    emit r5;\n"
       "    run my_pre [signal a / S,   r5 / preS]\n"
       "  ]\n"
       "  ||\n"
       "  [\n"
       "    run my_pre [signal d / S,   q / preS]\n"
       "  ]\n"
       "  ||\n"
       "\n"
       "  loop\n"
       "    [\n"
       "  present [a] then\n"
       "    emit o\n"
       "  end present\n"
       "  ||\n"
       "  present [r1 and a] then\n"
       "    emit n\n"
       "  end present\n"
       "  ||\n"
       "  present [not q and a] then\n"
       "    emit d\n"
       "  end present\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end signal\n"
       "end module\n"
       "\n"},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The left side is a std::string, so the contents are compared and not the pointers. A
    // mismatch does not stop the remaining rows.
    EXPECT_EQ(esterel_of(c.base, c.blif), c.expected);
  }
}

// The directory part of the base name must not reach the module line. Only that line is compared,
// so no level needs to be given.
TEST(EsterelTargetText, BaseNameWithDirectory)
{
  generated g = generate("sub/comb", ".model comb\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", {"-esterel"});
  EXPECT_EQ(g.run.exit_code, 0) << g.run.err;
  EXPECT_EQ(text_lines(g.text).at(0), "module comb:");
}

// Only the conditions change with the level: each is the sum of products of
// the plain-text documentation at that level.
TEST(EsterelTargetText, LevelChangesOnlyTheConditions)
{
  // Both arrays are indexed by level: the lines of the module, and the single present line that
  // the documentation of the same run leads to expect.
  std::vector<std::string> at_level[3];
  std::string condition[3];
  for (int level = 0; level < 3; level++) {
    std::string dir = make_temp_dir("esterel");
    write_file(dir + "/lv.blif", levels_blif);
    // Both files are asked for in one run, so that they describe the same model at the same level.
    ASSERT_EQ(run_krevin({"lv", "-esterel", "-doc", "-O" + std::to_string(level)}, dir).exit_code, 0);
    at_level[level] = text_lines(read_file(dir + "/lv.strl"));
    // Cuts the four characters "o = " and the one closing character off the documentation line,
    // hence size minus 5: a line of 12 characters leaves the 7 from index 4 on. Without such a
    // line the condition stays empty.
    for (const std::string& l : text_lines(read_file(dir + "/lv.doc")))
      if (l.compare(0, 4, "o = ") == 0) condition[level] = "  present [" + l.substr(4, l.size() - 5) + "] then";
  }
  // Guards the comparison below against proving nothing: if neighbouring levels gave equal
  // conditions, or none were found, the test would not show that the level matters.
  EXPECT_NE(condition[0], condition[1]);
  EXPECT_NE(condition[1], condition[2]);
  for (int level = 0; level < 3; level++) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Has to stop the test, since the loop below indexes both vectors with the same k.
    ASSERT_EQ(at_level[level].size(), at_level[0].size());
    for (size_t k = 0; k < at_level[0].size(); k++) {
      // Level 0 decides which lines are conditions; 11 is the length of the compared prefix. Every
      // such line is held against the one condition of o, so the model may have no other equation.
      // All other lines must equal those of level 0.
      if (at_level[0][k].compare(0, 11, "  present [") == 0)
        EXPECT_EQ(at_level[level][k], condition[level]);
      else
        EXPECT_EQ(at_level[level][k], at_level[0][k]);
    }
  }
}

// Builds the automaton directly in order to give registers start values other than 0 and 1. Of 2,
// 1 and -1 only the 1 may lead to an emit, so r1 alone has one in the expected text.
TEST(EsterelTargetText, OnlyOneIsEmittedAtStart)
{
  // Registers and next states are paired by position. All three take the input a, so there is no
  // equation to write and the loop body is "nothing".
  std::list<String> registers{"r0", "r1", "r2"}, next{"a", "a", "a"};
  std::set<String> inputs{"a"}, none;
  // Declared before the automaton that receives its address, and therefore destroyed after it.
  b_autom_dec d(registers, next, inputs, none, none);
  // In the order of the registers: r0 gets 2, r1 gets 1, r2 gets -1.
  int values[3] = {2, 1, -1};
  b_automaton a(&d, values, d.manager_associe()->Bdd_one(), d.manager_associe()->Bdd_zero());
  std::ostringstream out;
  a.ESTEREL_put(out, 1, "m");
  EXPECT_EQ(out.str(),
            "module m:\n"
            "input a;\n"
            "\n"
            "\n"
            "signal r0, r1, r2 in\n"
            "\n"
            "  [\n"
            "    run my_pre [signal a / S,   r0 / preS]\n"
            "  ]\n"
            "  ||\n"
            "  [\n"
            "    emit r1;\n"
            "    run my_pre [signal a / S,   r1 / preS]\n"
            "  ]\n"
            "  ||\n"
            "  [\n"
            "    run my_pre [signal a / S,   r2 / preS]\n"
            "  ]\n"
            "  ||\n"
            "\n"
            "  loop\n"
            "    [\n"
            "  nothing\n"
            "\n"
            "    ]\n"
            "  each tick\n"
            "\n"
            "end signal\n"
            "end module\n"
            "\n");
}

// ---- read back and run

// Each fixture at every level, read back by the one ESTEREL reader of the
// tests, declarations checked, and run in file order next to the reference
// simulator.
TEST(EsterelTargetSimulation, EquationsBehaveAsTheModelAtEveryLevel)
{
  for (const std::string& fixture : kSimulatedFixtures) {
    for (int level = 0; level < 3; level++) {
      // All fixtures and levels fail at the same source lines, so the trace has to name the pair.
      SCOPED_TRACE(fixture + " at level " + std::to_string(level));
      std::string blif = read_file(fixture_path(fixture));
      blif_model model;
      std::string error;
      // The reference model is parsed from the same text that the generator is given below, so
      // both sides start from one source.
      ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
      generated g = generate(fixture, blif, {"-esterel", "-O" + std::to_string(level)});
      // Checked before reading back, so that a failed run is reported as such and not as a fault
      // of the text.
      ASSERT_EQ(g.run.exit_code, 0) << g.run.err;
      file_automaton a;
      // The reader returns its complaint, empty on success. The checks that follow use what it
      // filled in, hence the ASSERT.
      ASSERT_EQ(read_formula_file(formula_target::esterel, g.text, "", model_names(model), a), "") << g.text;
      EXPECT_EQ(declaration_faults(a), "") << g.text;
      // An input is never emitted.
      for (const file_register& r : a.registers)
        EXPECT_EQ(std::count(a.inputs.begin(), a.inputs.end(), r.name), 0) << r.name;
      for (const file_equation& e : a.equations)
        EXPECT_EQ(std::count(a.inputs.begin(), a.inputs.end(), e.name), 0) << e.name;
      // Three separate sequences of 40 stimuli, for each fixture at each level; a fault in one
      // does not keep the others from running.
      for (unsigned seed = 1; seed <= 3; seed++)
        EXPECT_EQ(file_order_fault(a, model, random_stimuli(model, 40, seed)), "") << g.text;
    }
  }
}
