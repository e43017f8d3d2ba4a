// Renderers: formulas in each target's operator syntax, node-by-node
// assignments for the node-array targets, the VHDL references and the
// diagnostic dumps.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "bdd/bddpp.h"
#include "targets/naming.h"
#include "targets/node_renderers.h"

namespace {

// Gives each test a fresh manager holding x, y and z in that order, and turns the renderers'
// stream output into strings to compare. The node printers mark what they write in the manager and
// skip marked nodes, so the order of calls inside a test is part of what it checks.
class RenderTest : public ::testing::Test
{
protected:
  bddpp_manager m;
  // Declared after the manager, so the handles are destroyed before it.
  bdd x, y, z;
  void SetUp() override
  {
    // Creation order matters: the expected strings spell out slots 2, 3 and 4, and slot 1 is the
    // terminal's.
    x = m.New_var_last("x");  // node 2
    y = m.New_var_last("y");  // node 3
    z = m.New_var_last("z");  // node 4
  }
  bdd n(const bdd& f) { return m.Bdd_not(f); }
  bdd a(const bdd& f, const bdd& g) { return m.Bdd_and(f, g); }
  bdd o(const bdd& f, const bdd& g) { return m.Bdd_or(f, g); }

  std::string sop(const char* or_op, const char* and_op, const char* not_open, const char* not_close,
                  const bdd& f, int method)
  {
    std::ostringstream os;
    m.Print_sop(or_op, and_op, not_open, not_close, os, f, method);
    return os.str();
  }
  std::string doc(const bdd& f, int method) { return sop(" or ", " and ", "not ", "", f, method); }
  // Only f.root is passed, so the sign in f.link is not part of the text: f and its complement
  // share the same lines.
  std::string c_nodes(const bdd& f)
  {
    std::ostringstream os;
    m.Print_node_for_eval(" || ", " && ", "!", "", "", "", "0", ";", "A", os, f.root);
    return os.str();
  }
  std::string vhdl_nodes(const bdd& f)
  {
    std::ostringstream os;
    Print_node_for_eval_VHDL(m, "", "", "S", os, f.root);
    return os.str();
  }
};

TEST_F(RenderTest, ConstantsInEveryOperatorSyntax)
{
  for (int method = 0; method <= 2; method++) {
    // Names the method in a failure message, since the same expectations run for all three.
    SCOPED_TRACE(method);
    EXPECT_EQ(doc(m.Bdd_zero(), method), "0");
    EXPECT_EQ(doc(m.Bdd_one(), method), "1");
    EXPECT_EQ(m.Print_sop_to_String(" + ", ".", "\\overline{", "}", m.Bdd_zero(), method), "0");
    EXPECT_EQ(m.Print_sop_to_String(" + ", ".", "\\overline{", "}", m.Bdd_one(), method), "1");
    EXPECT_EQ(sop(" || ", " && ", "! ", "", m.Bdd_zero(), method), "0");
    EXPECT_EQ(sop(" || ", " && ", "! ", "", m.Bdd_one(), method), "1");
    EXPECT_EQ(Print_sop_to_ESTEREL_String(m, m.Bdd_zero(), method), "not tick");
    EXPECT_EQ(Print_sop_to_ESTEREL_String(m, m.Bdd_one(), method), "tick");
  }
}

TEST_F(RenderTest, FormulasOfTheCovers)
{
  bdd f = o(x, y);
  // Method 0 writes one product per path to 1, so the second product carries the ! x of its path.
  // Methods 1 and 2 give the shorter cover without that literal.
  EXPECT_EQ(sop(" || ", " && ", "! ", "", f, 0), "x || ! x && y");
  EXPECT_EQ(doc(f, 1), "x or y");
  EXPECT_EQ(doc(f, 2), "x or y");
  EXPECT_EQ(Print_sop_to_ESTEREL_String(m, f, 0), "x or not x and y");
  EXPECT_EQ(m.Print_sop_to_String(" + ", ".", "\\overline{", "}", a(n(x), y), 0), "\\overline{x}.y");
  // Three paths reach 1: x; not x, y; not x, not y, z. Each later product repeats the negated
  // variables it passed.
  EXPECT_EQ(doc(o(o(x, y), z), 0), "x or not x and y or not x and not y and z");
  EXPECT_EQ(doc(o(a(x, y), a(n(x), n(z))), 1), "x and y or not x and not z");
}

TEST_F(RenderTest, PrefixAndSuffixWrapEveryName)
{
  // Prefix and suffix belong to the name, so they land inside the negation's brackets: ~(in.x'),
  // not in.~(x)'.
  EXPECT_EQ(m.Print_sop_to_String_pref_suff(" | ", " & ", "~(", ")", o(x, a(y, n(z))), "in.", "'", 0),
            "in.x' | ~(in.x') & in.y' & ~(in.z')");
}

TEST_F(RenderTest, ProductTextInVariableOrder)
{
  // Whatever order the literals were joined in, they come out by variable.
  bdd p = a(a(n(z), y), n(x));
  EXPECT_EQ(m.Print_product_to_String_pref_suff("*", "/", "", p, "", ""), "/x*y*/z");
  EXPECT_EQ(m.Print_product_to_String_pref_suff("*", "/", "", n(y), "", ""), "/y");
  // y lies between x and z in the order, but the product does not depend on it, so no literal is
  // written for it.
  EXPECT_EQ(m.Print_product_to_String_pref_suff("*", "/", "", a(x, z), "<", ">"), "<x>*<z>");
  // Constants stand for no variable and come out without the prefix and suffix.
  EXPECT_EQ(m.Print_product_to_String_pref_suff("*", "/", "", m.Bdd_zero(), "<", ">"), "0");
  EXPECT_EQ(m.Print_product_to_String_pref_suff("*", "/", "", m.Bdd_one(), "<", ">"), "1");
}

TEST_F(RenderTest, ProductOfManyVariablesNamesOnlyItsLiterals)
{
  bddpp_manager big;
  for (int i = 0; i < 5000; i++) big.New_var_last("v" + std::to_string(i));
  bdd p = big.Bdd_and(big.Bdd_not(big.Bdd_var_by_index(17)), big.Bdd_var_by_index(4321));
  EXPECT_EQ(big.Print_product_to_String_pref_suff(" and ", "not ", "", p, "", ""), "not v17 and v4321");
  // v17 splits first: when true, v4999 decides; when false, v4321 gives 1 at once or leaves it to
  // v4999. That makes three paths, and none of the other variables may appear.
  EXPECT_EQ(big.Print_sop_to_String(" or ", " and ", "not ", "", big.Bdd_or(big.Bdd_var_by_index(4999), p), 0),
            "v17 and v4999 or not v17 and v4321 or not v17 and not v4321 and v4999");
}

TEST_F(RenderTest, RenameRespellsEveryRenderedName)
{
  const char* const spelled[] = {"X_", "Y_", "Z_"};
  respelling table(&m);
  // The table is keyed by variable index, which starts at 0, while node numbers start at 2: x is
  // entry 0 here but slot A[2] below.
  for (int32_t id = 0; id < 3; id++) table[id] = spelled[id];
  EXPECT_EQ(doc(o(x, n(y)), 0), "X_ or not X_ and not Y_");
  EXPECT_EQ(c_nodes(x), "  A[2]= X_;\n");
  std::ostringstream os;
  // The input is still looked up by its own name y; only the text written uses the new spelling.
  Print_node_for_eval_VHDL_input(m, "", "", "S", os, "y");
  EXPECT_EQ(os.str(), "      S(3) <= Y_;\n");
}

// A prefix in force goes before every name without a spelling of its own,
// in products and in node lines alike; an empty spelling is none.
TEST_F(RenderTest, PrefixGoesBeforeTheNamesWithoutASpelling)
{
  name_spellings table;
  table.prefix = "p_";
  table[1] = "Y";
  table[2] = "";
  {
    // The inner block ends this respelling before the table is changed for the next one.
    respelling in_force(&m, table);
    EXPECT_EQ(doc(o(x, n(y)), 0), "p_x or not p_x and not Y");
    EXPECT_EQ(c_nodes(x), "  A[2]= p_x;\n");
  }
  // A wrapped name goes between the wrap's two parts, in place of a spelling.
  table.wrap_open = "\\";
  table.wrap_close = "/";
  table.wrap(1);
  // Wrapping entry 1 drops the spelling "Y" it had, and assigning a spelling further down ends the
  // wrapping again.
  EXPECT_EQ(table.find(1), nullptr);
  {
    respelling in_force(&m, table);
    EXPECT_EQ(doc(o(x, n(y)), 0), "p_x or not p_x and not \\y/");
  }
  table[1] = "Y";
  EXPECT_FALSE(table.wrapped(1));
  name_spellings none;
  table.swap(none);
  EXPECT_TRUE(table.empty());
  // Both respellings have gone out of scope, so the manager is back to no spelling and prints the
  // plain names.
  EXPECT_EQ(m.spelling, nullptr);
  EXPECT_EQ(doc(o(x, n(y)), 0), "x or not x and not y");
}

TEST_F(RenderTest, NodeAssignmentsForC)
{
  // x ? y : not z: the children are variable nodes, the terminal is not reached.
  bdd f = o(a(x, y), a(n(x), n(z)));
  // These asserts pin the shape the expected text relies on. The else edge to z is complemented
  // (-1), which is why the last line reads !A[4]: with x = 0 and z = 0, A[4] is 0 and the result
  // is 1.
  ASSERT_EQ(f.link, 1);
  ASSERT_EQ(f.root->then_node, y.root);
  ASSERT_EQ(f.root->else_node, z.root);
  ASSERT_EQ(f.root->else_link, -1);
  // The root's number depends on the intermediate nodes built on the way to f, so it is read
  // rather than written out.
  const std::string k = std::to_string(f.root->number);
  m.Bdd_global_clear_marks();
  EXPECT_EQ(c_nodes(f), "  A[3]= y;\n"
                        "  A[4]= z;\n"
                        "  A[" + k + "]= x && A[3] || !x && !A[4];\n");
  // Marks stay until cleared: the same function again writes nothing.
  EXPECT_EQ(c_nodes(f), "");
  // y was marked as a child of f, so it prints nothing even when asked for directly.
  EXPECT_EQ(c_nodes(y), "");
}

TEST_F(RenderTest, TerminalSlotIsWrittenOnceBeforeItsFirstUse)
{
  bdd f = o(x, y);  // x ? 1 : y
  bdd g = a(x, z);  // x ? z : 0
  m.Bdd_global_clear_marks();
  EXPECT_EQ(c_nodes(x), "  A[2]= x;\n");  // a variable node alone
  const std::string kf = std::to_string(f.root->number), kg = std::to_string(g.root->number);
  // The then branch of x is the terminal, so slot 1 must be set before the root line reads it. The
  // lone variable above needed no such slot.
  EXPECT_EQ(c_nodes(f), "   A[1]= !0;\n"
                        "  A[3]= y;\n"
                        "  A[" + kf + "]= x && A[1] || !x && A[3];\n");
  // The constant 0 is the complemented terminal, hence !A[1]. Slot 1 is not assigned again because
  // printing f already marked it.
  EXPECT_EQ(c_nodes(g), "  A[4]= z;\n"
                        "  A[" + kg + "]= x && A[4] || !x && !A[1];\n");
}

TEST_F(RenderTest, NodeAssignmentsForVhdl)
{
  bdd f = o(a(x, y), a(n(x), n(z)));
  bdd g = o(x, y);
  const std::string kf = std::to_string(f.root->number), kg = std::to_string(g.root->number);
  m.Bdd_global_clear_marks();
  EXPECT_EQ(vhdl_nodes(f), "      S(3) <= y;\n"
                           "      S(4) <= z;\n"
                           "      S(" + kf + ") <= (x and S(3)) or (not x and not S(4));\n");
  // S(3) is missing here because f already wrote it; the terminal is new to this run and appears
  // as '1'.
  EXPECT_EQ(vhdl_nodes(g), "      S(1) <= '1';\n"
                           "      S(" + kg + ") <= (x and S(1)) or (not x and S(3));\n");
  EXPECT_EQ(vhdl_nodes(g), "");
}

TEST_F(RenderTest, VhdlInputRenderers)
{
  bdd f = a(x, y);
  m.Bdd_global_clear_marks();
  std::ostringstream os;
  Print_node_for_eval_VHDL_reset_input(m, "S", os, "x");
  // A name that matches no variable writes nothing, in this renderer and in the input renderer
  // below.
  Print_node_for_eval_VHDL_reset_input(m, "S", os, "nobody");
  EXPECT_EQ(os.str(), "      S(2) <= '0';\n");
  os.str("");
  Print_node_for_eval_VHDL_input(m, "in_", "_v", "S", os, "x");
  Print_node_for_eval_VHDL_input(m, "in_", "_v", "S", os, "nobody");
  EXPECT_EQ(os.str(), "      S(2) <= in_x_v;\n");
  // The input's node is marked and not written again; the reset renderer
  // leaves marks alone.
  const std::string k = std::to_string(f.root->number);
  os.str("");
  Print_node_for_eval_VHDL(m, "in_", "_v", "S", os, x.root);
  Print_node_for_eval_VHDL(m, "in_", "_v", "S", os, f.root);
  // The root line names the input itself, in_x_v, rather than S(2), and adds the prefix and suffix
  // in both places.
  EXPECT_EQ(os.str(), "      S(3) <= in_y_v;\n"
                      "      S(1) <= '1';\n"
                      "      S(" + k + ") <= (in_x_v and S(3)) or (not in_x_v and not S(1));\n");
}

TEST_F(RenderTest, VhdlNodeName)
{
  bdd f = a(x, y);
  const std::string k = std::to_string(f.root->number);
  EXPECT_EQ(vhdl_node_name(f, "S"), "S(" + k + ")");
  EXPECT_EQ(vhdl_node_name(n(f), "S"), "not S(" + k + ")");
  // There is a single terminal, number 1, so constant 0 is named as its negation.
  EXPECT_EQ(vhdl_node_name(m.Bdd_zero(), "T"), "not T(1)");
}

TEST_F(RenderTest, StructureDump)
{
  std::ostringstream os;
  m.Print_bdd_structure(os, o(x, y));
  // The dump numbers nodes from 0 in the order it meets them, not by the manager's numbers, so the
  // text can be written out in full. The terminal has index -1.
  EXPECT_EQ(os.str(), "if x (node: 0,index: 0)\n"
                      "  1 (node: 1,index: -1)\n"
                      "else (not x)\n"
                      "  y (node: 2,index: 1)\n");
  os.str("");
  m.Print_bdd_structure(os, n(o(x, y)));
  EXPECT_EQ(os.str(), "not(\n"
                      "     if x (node: 0,index: 0)\n"
                      "       1 (node: 1,index: -1)\n"
                      "     else (not x)\n"
                      "       y (node: 2,index: 1)\n"
                      "   )\n");
}

TEST_F(RenderTest, StructureDumpOfSharedAndComplementedBranches)
{
  // x ? (y and z) : not (y and z)
  bdd g = a(y, z);
  // Both branches of x lead to the same node for y and z, the else one complemented. The dump
  // expands it once as node 1 and then only refers back to it, inside not( ).
  bdd f = o(a(x, g), a(n(x), n(g)));
  std::ostringstream os;
  m.Print_bdd_structure(os, f);
  EXPECT_EQ(os.str(), "if x (node: 0,index: 0)\n"
                      "  if y (node: 1,index: 1)\n"
                      "    z (node: 2,index: 2)\n"
                      "  else (not y)\n"
                      "    not(\n"
                      "        1 (node: 3,index: -1)\n"
                      "       )\n"
                      "else (not x)\n"
                      "  not(\n"
                      "      already found node: 1\n"
                      "     )\n");
}

TEST_F(RenderTest, DiagnosticFormOfAHandle)
{
  std::ostringstream os;
  os << x;
  const std::string s = os.str();
  // The text contains addresses that differ between runs, so only the fixed pieces around them are
  // checked.
  EXPECT_EQ(s.rfind("adr manager= ", 0), 0u);
  EXPECT_NE(s.find(", link type =1, adr node= "), std::string::npos);
  // variable 0: 2^21 + 2
  EXPECT_NE(s.find(", node signature: 0 *2E32 + 2097154"), std::string::npos);
  // The 4 is the last digit of 2097154: nothing follows the signature.
  EXPECT_EQ(s.back(), '4');

  os.str("");
  // An empty handle has link 0, and its text stops at the separator where x goes on to its
  // signature.
  os << bdd();
  const std::string e = os.str();
  EXPECT_NE(e.find(", link type =0, adr node= "), std::string::npos);
  EXPECT_EQ(e.substr(e.size() - 2), ", ");
}

TEST(CharsTest, WritesTheCharacterCountTimes)
{
  std::ostringstream os;
  Chars('-', 3, os);
  // A count of zero must add nothing to the stream.
  Chars('x', 0, os);
  EXPECT_EQ(os.str(), "---");
}

}  // namespace
