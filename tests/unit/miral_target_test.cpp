// The MIRAL target: exact text of the module, and its register declarations
// and equations read back and run against the reference simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "automaton/b_automaton.h"
#include "tests/support/sop_readback.h"
#include "tests/support/target_sim.h"
#include "tests/support/testutil.h"

namespace {

generated generate(const std::string& base, const std::string& blif, const std::vector<std::string>& options)
{
  return generate_target(base, blif, options, ".mi");
}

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
  struct text_case
  {
    const char* what;
    const char* base;
    const char* blif;
    const char* expected;
  };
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
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(miral_of(c.base, c.blif), c.expected);
  }
}

TEST(MiralTargetText, BaseNameWithDirectory)
{
  generated g = generate("sub/comb", ".model comb\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", {"-mi"});
  EXPECT_EQ(g.run.exit_code, 0) << g.run.err;
  EXPECT_EQ(text_lines(g.text).at(0), "module comb:");
}

// Only the equation lines change with the level, and they are those of the
// plain-text documentation at that level.
TEST(MiralTargetText, LevelChangesOnlyTheEquationLines)
{
  std::vector<std::string> at_level[3];
  std::string equation[3];
  for (int level = 0; level < 3; level++) {
    std::string dir = make_temp_dir("miral");
    write_file(dir + "/lv.blif", levels_blif);
    ASSERT_EQ(run_krevin({"lv", "-mi", "-doc", "-O" + std::to_string(level)}, dir).exit_code, 0);
    at_level[level] = text_lines(read_file(dir + "/lv.mi"));
    for (const std::string& l : text_lines(read_file(dir + "/lv.doc")))
      if (l.compare(0, 4, "o = ") == 0) equation[level] = l;
  }
  EXPECT_NE(equation[0], equation[1]);
  EXPECT_NE(equation[1], equation[2]);
  for (int level = 0; level < 3; level++) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_EQ(at_level[level].size(), at_level[0].size());
    for (size_t k = 0; k < at_level[0].size(); k++) {
      if (at_level[0][k].compare(0, 4, "o = ") == 0)
        EXPECT_EQ(at_level[level][k], equation[level]);
      else
        EXPECT_EQ(at_level[level][k], at_level[0][k]);
    }
  }
}

TEST(MiralTargetText, OnlyOneShowsOne)
{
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

namespace {

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool ends_with(const std::string& s, const std::string& suffix)
{
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> name_list(const std::string& text)
{
  std::vector<std::string> names;
  std::string::size_type start = 0, at;
  while ((at = text.find(", ", start)) != std::string::npos) {
    names.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  names.push_back(text.substr(start));
  return names;
}

// Reads a generated module. A register line "r : v : n" is taken to declare
// its register and its next-state signal, where no other line does.
bool read_miral(const std::string& text, readback_machine& m, std::string& error)
{
  std::vector<std::string> lines = text_lines(text);
  size_t k = 0;
  auto fail = [&](const std::string& what) {
    error = what + " at line " + std::to_string(k + 1) + ": \"" + (k < lines.size() ? lines[k] : "<end>") + "\"";
    return false;
  };
  auto at = [&](const std::string& l) { return k < lines.size() && lines[k] == l; };
  if (lines.empty() || !starts_with(lines[0], "module ") || !ends_with(lines[0], ":")) return fail("no module line");
  k = 1;
  if (k < lines.size() && starts_with(lines[k], "Input: ") && ends_with(lines[k], ";")) {
    m.inputs = name_list(lines[k].substr(7, lines[k].size() - 8));
    k++;
  }
  if (k < lines.size() && starts_with(lines[k], "Output: ") && ends_with(lines[k], ";")) {
    m.outputs = name_list(lines[k].substr(8, lines[k].size() - 9));
    k++;
  }
  m.declared = m.inputs;
  m.declared.insert(m.declared.end(), m.outputs.begin(), m.outputs.end());
  if (!at("")) return fail("no empty line after the declarations");
  k++;
  bool locals = k < lines.size() && starts_with(lines[k], "local ");
  if (locals) {
    for (const std::string& l : name_list(lines[k].substr(6))) m.declared.push_back(l);
    k++;
    if (!at("{")) return fail("no opening brace");
    k++;
  } else {
    if (!at("")) return fail("no empty line in place of the locals");
    k++;
  }
  if (!at("Mealy Machine")) return fail("no machine");
  k++;
  if (!at("")) return fail("no empty line after the machine");
  k++;
  if (at("Register: ")) {
    for (k++; k < lines.size() && !lines[k].empty(); k++) {
      const std::string& l = lines[k];
      std::string::size_type first = l.find(" : "), second = l.find(" : ", first + 3);
      if (first == std::string::npos || second == std::string::npos) return fail("bad register line");
      std::string value = l.substr(first + 3, second - first - 3);
      if (value != "0" && value != "1") return fail("bad initial value");
      bool last = k + 1 < lines.size() && lines[k + 1].empty();
      if (!ends_with(l, last ? ";" : ",")) return fail("bad register line end");
      readback_register r{l.substr(0, first), l.substr(second + 3, l.size() - second - 4), value == "1"};
      m.registers.push_back(r);
      for (const std::string& n : {r.name, r.next})
        if (std::find(m.declared.begin(), m.declared.end(), n) == m.declared.end()) m.declared.push_back(n);
    }
    if (!at("")) return fail("no empty line after the registers");
    k++;
  }
  for (; k < lines.size() && !lines[k].empty() && lines[k] != "}" && lines[k] != "end"; k++) {
    const std::string& l = lines[k];
    std::string::size_type eq = l.find(" = ");
    if (eq == std::string::npos || !ends_with(l, ";")) return fail("bad equation");
    readback_equation e;
    e.name = l.substr(0, eq);
    if (!parse_sop(l.substr(eq + 3, l.size() - eq - 4), sop_words{"0", "1"}, e.formula, error)) return false;
    m.equations.push_back(e);
  }
  if (!m.equations.empty()) {
    if (!at("")) return fail("no empty line after the equations");
    k++;
  }
  if (locals) {
    if (!at("}")) return fail("no closing brace");
    k++;
  }
  if (!at("end")) return fail("no end");
  k++;
  if (!at("") || k + 1 != lines.size()) return fail("bad file end");
  return true;
}

const char* const simulated_fixtures[] = {
    "comb",       "consts",   "counter",   "dontcare",   "init01",   "layout_plain", "layout_tools",
    "locals",     "noinputs", "nooutputs", "offset",     "regout",       "shared",
    "sharednext", "shift",    "vhdl_comb", "vhdl_noin",  "vhdl_noout", "vhdl_seq",   "vhdl_shift",
};

}  // namespace

TEST(MiralTargetSimulation, EquationsBehaveAsTheModelAtEveryLevel)
{
  for (const char* fixture : simulated_fixtures) {
    for (int level = 0; level < 3; level++) {
      SCOPED_TRACE(std::string(fixture) + " at level " + std::to_string(level));
      std::string blif = read_file(fixture_path(fixture));
      blif_model model;
      std::string error;
      ASSERT_TRUE(parse_blif_model(blif, model, error)) << error;
      generated g = generate(fixture, blif, {"-mi", "-O" + std::to_string(level)});
      ASSERT_EQ(g.run.exit_code, 0) << g.run.err;
      readback_machine m;
      ASSERT_TRUE(read_miral(g.text, m, error)) << error << "\n" << g.text;
      EXPECT_EQ(declaration_faults(m), "") << g.text;
      for (unsigned seed = 1; seed <= 3; seed++) EXPECT_EQ(compare_with_reference(m, model, 40, seed), "") << g.text;
    }
  }
}
