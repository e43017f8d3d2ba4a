// The BDD engine: manager, variables, unique table, node numbering, boolean
// operators, cofactors, quantification and reduction.
#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bdd/bddpp.h"
#include "tests/support/testutil.h"

namespace {

// Regular expression that matches exactly the text s (death tests match the
// child's whole standard error against it).
std::string exact(const std::string& s)
{
  // Each character with a meaning in regular expressions gets a backslash, and the anchors make
  // text before or after the expected message a failure. For example "f(x)." becomes "^f\(x\)\.$".
  // Newlines go through unchanged, so a message of several lines can be given as it is printed.
  std::string r = "^";
  for (char c : s) {
    if (std::string(".[]{}()*+?^$|\\").find(c) != std::string::npos) r += '\\';
    r += c;
  }
  return r + "$";
}

// The text comes from a stream, since the way a pointer is written, null included, depends on the
// library. Expected messages built with it match as long as the engine writes its pointers in the
// same way.
std::string pointer_text(const void* p)
{
  std::ostringstream os;
  os << p;
  return os.str();
}

// Value of f at one point (assignment by variable index).
bool eval(const bdd& f, const std::vector<bool>& point)
{
  // The sign of a handle is 1 or -1 and is carried down the path: an else edge multiplies it by
  // its own link, a then edge has none to add. For x and y, stored as x ? y : 1 with else link -1,
  // the point x = 0 reaches the terminal with 1 * -1 = -1, which is false. The point is read by
  // variable index, while the end of the path is told by the terminal's id of -1.
  int link = f.link;
  const bdd_node* n = f.root;
  while (n->var_id >= 0) {
    if (point[n->var_index()]) {
      n = n->then_node;
    } else {
      link *= n->else_link;
      n = n->else_node;
    }
  }
  return link == 1;
}

// Every node of a manager, in number order.
std::vector<bdd_node*> every_node(const bddpp_manager& m)
{
  std::vector<bdd_node*> all;
  // Numbers run from 1, the terminal, up to but not including next_number, the one the next node
  // will take. The vector is therefore one place off: the node with number n stands at n - 1.
  for (int32_t i = 1; i < m.next_number; i++) all.push_back(m.node_by_number(i));
  return all;
}

// Every node of a manager by number: variable id, then number, else number,
// else link.
std::vector<std::tuple<int, int, int, int>> structure(const bddpp_manager& m)
{
  // Children are given by number and not by address, so the lists of two managers can be compared
  // directly. A missing child is written as 0, which no node has as its number; the terminal is
  // the case that needs it. Lists of different length differ too, so equality also means the same
  // count of nodes.
  std::vector<std::tuple<int, int, int, int>> s;
  for (const bdd_node* n : every_node(m))
    s.emplace_back(n->var_id, n->then_node ? n->then_node->number : 0,
                   n->else_node ? n->else_node->number : 0, n->else_link);
  return s;
}

// Fixture with three variables in the order x, y, z. The terminal has number 1, so they take 2, 3
// and 4, and the first node a test creates is number 5; several tests rely on these figures. The
// handles one and zero share the terminal and differ in their link, 1 and -1.
class BddTest : public ::testing::Test
{
protected:
  bddpp_manager m;
  bdd x, y, z;
  bdd one, zero;

  void SetUp() override
  {
    x = m.New_var_last("x");
    y = m.New_var_last("y");
    z = m.New_var_last("z");
    one = m.Bdd_one();
    zero = m.Bdd_zero();
  }
  bdd Not(const bdd& f) { return m.Bdd_not(f); }
  bdd And(const bdd& f, const bdd& g) { return m.Bdd_and(f, g); }
  bdd Or(const bdd& f, const bdd& g) { return m.Bdd_or(f, g); }
};

// The same fixture under another suite name, for the tests in which a call ends the process. Here
// EXPECT_FATAL checks the exit code together with the whole message.
class BddFatalTest : public BddTest
{
};

// ---------------------------------------------------------------- manager

TEST(BddManager, NewManagerHoldsOnlyTheTerminal)
{
  bddpp_manager m;
  // The size is the next free number and not the count of nodes: with the terminal alone it is
  // already 2. Loops over all nodes can thus use it as their exclusive upper bound.
  EXPECT_EQ(m.Bdd_total_size(), 2);
  EXPECT_EQ(m.nb_vars, 0);
  EXPECT_EQ(m.var_capacity, 16);
  EXPECT_EQ(m.terminal->number, 1);
  EXPECT_EQ(m.terminal->var_id, -1);
  EXPECT_EQ(m.terminal->else_link, 1);
  EXPECT_EQ(m.terminal->then_node, nullptr);
  EXPECT_EQ(m.terminal->else_node, nullptr);
  EXPECT_TRUE(m.support_of(m.terminal).empty());
  ASSERT_EQ(m.Bdd_total_size(), 2);
  EXPECT_EQ(m.node_by_number(1), m.terminal);
  EXPECT_TRUE(m.unique_map->empty());
}

TEST(BddManager, VariablesAreNumberedInCreationOrder)
{
  bddpp_manager m;
  const char* names[] = {"a", "b", "c"};
  for (int k = 0; k < 3; k++) {
    bdd v = m.New_var_last(names[k]);
    EXPECT_EQ(v.link, 1);
    EXPECT_EQ(v.root->number, k + 2);
    EXPECT_EQ(v.root->var_id, k);
    // A variable v is stored as v ? 1 : 0. Both children are the one terminal, and the else link
    // of -1 is what turns the second into ZERO.
    EXPECT_EQ(v.root->then_node, m.terminal);
    EXPECT_EQ(v.root->else_node, m.terminal);
    EXPECT_EQ(v.root->else_link, -1);
    EXPECT_EQ(m.support_of(v.root), std::vector<int32_t>{k});
    EXPECT_EQ(m.node_by_number(k + 2), v.root);
    EXPECT_EQ(m.Index_var_by_name(names[k]), k);
    EXPECT_EQ(m.Name_var_by_index(k), names[k]);
  }
  EXPECT_EQ(m.Bdd_total_size(), 5);
  EXPECT_TRUE(m.unique_map->empty());  // a variable's node is found through var_nodes

  // A name that is already known gives back its variable: the node keeps number 3, the second of
  // the three created, and neither the variable count nor the size moves.
  bdd again = m.New_var_last("b");
  EXPECT_EQ(again, m.Bdd_var_by_name("b"));
  EXPECT_EQ(again.root->number, 3);
  EXPECT_EQ(m.nb_vars, 3);
  EXPECT_EQ(m.Bdd_total_size(), 5);
  // Past the first chunks of nodes, a number still finds its node.
  bdd last = m.New_var_last("v");
  // Each round adds two nodes, the new variable and the conjunction with the one before it. The
  // size goes from 6 to 6 + 2 * 4200 = 8406, past the bound of 8193 asserted below, so the lookup
  // by number has to work across several chunks.
  for (int k = 0; k < 4200; k++) {
    bdd v = m.New_var_last("v" + std::to_string(k));
    m.Bdd_and(last, v);  // one node more
    last = v;
  }
  ASSERT_GT(m.Bdd_total_size(), 2 * 4096 + 1);
  for (int32_t i = 1; i < m.Bdd_total_size(); i++) ASSERT_EQ(m.node_by_number(i)->number, i);
}

TEST(BddManager, SeventeenthVariableDoublesTheTables)
{
  bddpp_manager m;
  std::vector<bdd> vars;
  for (int k = 0; k < 16; k++) vars.push_back(m.New_var_last("v" + std::to_string(k)));
  EXPECT_EQ(m.var_capacity, 16);
  vars.push_back(m.New_var_last("v16"));
  EXPECT_EQ(m.var_capacity, 32);
  // The tables are as long as the capacity, not as the number of variables in use: 32 entries for
  // 17 variables. Code that walks them must stop at nb_vars.
  EXPECT_EQ(m.var_names.size(), 32u);
  EXPECT_EQ(m.var_nodes.size(), 32u);
  EXPECT_EQ(m.index_of_id.size(), 32u);
  EXPECT_EQ(m.id_of_index.size(), 32u);
  EXPECT_EQ(m.nodes_by_index.size(), 32u);
  // Entries made before the growth must survive it, and name, node, id and index must still agree
  // for the first sixteen variables as well as for the one that caused the doubling.
  for (int k = 0; k < 17; k++) {
    EXPECT_EQ(m.var_names[k], "v" + std::to_string(k));
    EXPECT_EQ(m.var_nodes[k], vars[k].root);
    EXPECT_EQ(m.nodes_by_index[k], vars[k].root);
    EXPECT_EQ(m.index_of_id[k], k);
    EXPECT_EQ(m.id_of_index[k], k);
    EXPECT_EQ(m.Bdd_var_by_name("v" + std::to_string(k)), vars[k]);
  }
  EXPECT_EQ(m.Bdd_total_size(), 19);
}

TEST(BddManager, TablesGrowBeforeTheNameIsLookedUp)
{
  bddpp_manager m;
  for (int k = 0; k < 16; k++) m.New_var_last("v" + std::to_string(k));
  // A known name at full capacity still grows the tables, and creates nothing.
  m.New_var_last("v3");
  EXPECT_EQ(m.var_capacity, 32);
  EXPECT_EQ(m.nb_vars, 16);
  EXPECT_EQ(m.Bdd_total_size(), 18);
}

TEST_F(BddTest, LookupsByNameAndIndex)
{
  // An unknown name gives ZERO from the handle lookup, which the caller cannot tell from the real
  // constant. The index lookup answers -1 instead and is the one to use for asking whether a name
  // exists.
  EXPECT_EQ(m.Bdd_var_by_name("w"), zero);
  EXPECT_EQ(m.Index_var_by_name("w"), -1);
  EXPECT_EQ(m.Bdd_var_by_name("y"), y);
  EXPECT_EQ(m.Bdd_var_by_index(2), z);
  // Index -1 is accepted and means the constant, matching the index that constants report
  // themselves. The values just outside the range, 3 and -2, are refused with a message and an
  // empty handle.
  EXPECT_EQ(m.Bdd_var_by_index(-1), one);

  for (long index : {3L, -2L, 1000L}) {
    testing::internal::CaptureStderr();
    bdd f = m.Bdd_var_by_index(index);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "calling bddpp_manager::Bdd_var_by_index() with index= " + std::to_string(index) +
                  " :out of range!\n");
    EXPECT_EQ(f.manager, nullptr);
    EXPECT_EQ(f.link, 0);
    EXPECT_EQ(f.root, nullptr);
  }
}

TEST_F(BddTest, NamesOfHandles)
{
  // The sign of a handle matters here for constants alone: not x is still named "x". Any other
  // function is named after its top variable, so y and z gives "y".
  EXPECT_EQ(m.Name_var_by_bdd(one), "1");
  EXPECT_EQ(m.Name_var_by_bdd(zero), "0");
  EXPECT_EQ(m.Name_var_by_bdd(Not(x)), "x");
  EXPECT_EQ(m.Name_var_by_bdd(And(y, z)), "y");
}

TEST_F(BddFatalTest, NameOfAnEmptyHandleEndsTheRun)
{
  bdd empty;
  // The error message contains the handle as its stream operator prints it, so the expected text
  // is built the same way from the same handle. The -3 at its end is also the value that the index
  // queries return for a handle they refuse.
  std::ostringstream handle;
  handle << empty;
  EXPECT_FATAL(m.Name_var_by_bdd(empty), 1,
              exact("error in bddpp_manager::Name_var_by_bdd()\nbdd defined by: " + handle.str() +
                    ", is not correct ...\n(typebdd = -3)\n"));
}

TEST_F(BddTest, CofactorsAndTopVariable)
{
  // Both cofactors of a constant are ONE, even those of ZERO. A recursion over cofactors must
  // therefore test for constants before it descends, or it would turn ZERO into ONE.
  for (const bdd& c : {one, zero}) {
    EXPECT_EQ(m.Bdd_then(c), one);
    EXPECT_EQ(m.Bdd_else(c), one);
  }
  // The stored node is x ? 1 : not y under a handle of link -1, because then edges carry no sign.
  // The cofactors must multiply that link back in: the then side becomes -1, which is ZERO, and
  // the else side -1 * -1 = 1, which is y.
  bdd f = And(Not(x), y);  // x ? 0 : y
  EXPECT_EQ(m.Bdd_then(f), zero);
  EXPECT_EQ(m.Bdd_else(f), y);
  EXPECT_EQ(m.Bdd_if(f), x);
  EXPECT_EQ(m.Bdd_if(Not(z)), z);
  EXPECT_EQ(m.Bdd_if_id(f), 0);
  EXPECT_EQ(m.Id_var_by_bdd(Not(y)), 1);
  EXPECT_EQ(m.Bdd_if_index(z), 2);
  EXPECT_EQ(m.Bdd_if_id(one), -1);
  EXPECT_EQ(m.Bdd_if_index(zero), -1);

  for (const bdd& c : {one, zero}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.Bdd_if(c), zero);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\ncalling bddpp_manager::Bdd_if() with bdd index= -1 :out of range!\n");
  }
}

TEST_F(BddTest, HandlesOfAnotherManagerAreRefused)
{
  bddpp_manager other;
  // This node has number 2 in its own manager, exactly like m's x. A node check that looked at the
  // range of the number alone would accept it, so the node found under that number has to be
  // compared as well.
  bdd foreign = other.New_var_last("x");
  struct query
  {
    const char* name;
    long (*call)(bddpp_manager&, const bdd&);
    const char* message;
  };
  // The functions are held as plain pointers, which lambdas without captures convert to.
  // Id_var_by_bdd reports under the name of Bdd_if_id, so the message alone does not tell which of
  // the two was called; the trace adds the name.
  const query queries[] = {
      {"Bdd_if_id", [](bddpp_manager& mm, const bdd& f) { return mm.Bdd_if_id(f); },
       "Error in bddpp_manager::Bdd_if_id(): bad Bdd manager or bdd not initialized!\n"},
      {"Id_var_by_bdd", [](bddpp_manager& mm, const bdd& f) { return mm.Id_var_by_bdd(f); },
       "Error in bddpp_manager::Bdd_if_id(): bad Bdd manager or bdd not initialized!\n"},
      {"Bdd_if_index", [](bddpp_manager& mm, const bdd& f) { return mm.Bdd_if_index(f); },
       "Error in bddpp_manager::Bdd_if_index(): bad Bdd manager or bdd not initialized!\n"},
  };
  for (const query& q : queries) {
    for (const bdd& f : {foreign, bdd()}) {
      SCOPED_TRACE(q.name);
      testing::internal::CaptureStderr();
      EXPECT_EQ(q.call(m, f), -3);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), q.message);
    }
  }

  testing::internal::CaptureStderr();
  EXPECT_TRUE(m.set_of_id_depend_on(foreign).empty());
  EXPECT_TRUE(m.set_of_index_depend_on(foreign).empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: call  bddpp_manager::set_of_index_depend_on() with a bad manager\n"
            "Warning: call  bddpp_manager::set_of_index_depend_on() with a bad manager\n");

  const std::string depends =
      "Error in bddpp_manager::Bdd_node_depends_on():  bad Bdd manager or bdd(s) not initialized!\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Bdd_node_depends_on(x.root, foreign.root), 0);
  EXPECT_EQ(m.Bdd_node_depends_on(foreign.root, x.root), 0);
  EXPECT_EQ(m.Bdd_depends_on(x, bdd()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), depends + depends + depends);

  // Nodes do not name their manager: a node of another one is told apart by
  // its number, whether that number is past m's nodes or names another node.
  for (int k = 0; k < 8; k++) other.New_var_last("v" + std::to_string(k));
  // In the other manager x has number 2 and v0 to v7 have 3 to 10, so v7 is number 10 while m
  // hands out 5 next. This covers the case past m's nodes; the other terminal, number 1, covers
  // the case of a number that m uses itself.
  bdd far = other.Bdd_var_by_name("v7");
  ASSERT_GE(far.root->number, m.next_number);
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Bdd_node_depends_on(far.root, x.root), 0);
  EXPECT_EQ(m.Bdd_node_depends_on(other.terminal, m.terminal), 0);
  EXPECT_EQ(m.Bdd_node_depends_on(m.terminal, m.terminal), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), depends + depends);
}

TEST_F(BddTest, ConstantAndLiteralPredicates)
{
  struct row
  {
    const char* name;
    bdd f;
    int is_var, is_negvar, tautology, is_one, is_zero;
  };
  const row rows[] = {
      {"ONE", one, 0, 0, 1, 1, 0},          {"ZERO", zero, 0, 0, 1, 0, 1},
      {"x", x, 1, 0, 0, 0, 0},              {"not y", Not(y), 0, 1, 0, 0, 0},
      {"x and y", And(x, y), 0, 0, 0, 0, 0}, {"not (x or z)", Not(Or(x, z)), 0, 0, 0, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(m.Bdd_is_var(r.f), r.is_var);
    EXPECT_EQ(m.Bdd_is_negvar(r.f), r.is_negvar);
    EXPECT_EQ(m.Bdd_is_tautology(r.f), r.tautology);
    EXPECT_EQ(m.Bdd_is_one_tautologic(r.f), r.is_one);
    EXPECT_EQ(m.Bdd_is_zero_tautologic(r.f), r.is_zero);
    // Without a second argument both constants count as tautologies. With one, a value other than
    // zero asks for ONE and zero asks for ZERO, so 1 and 7 give the same answer.
    EXPECT_EQ(m.Bdd_is_tautology(r.f, 1), r.is_one);
    EXPECT_EQ(m.Bdd_is_tautology(r.f, 7), r.is_one);
    EXPECT_EQ(m.Bdd_is_tautology(r.f, 0), r.is_zero);
  }
}

TEST_F(BddTest, SupportIsKeptPerNode)
{
  // The function simplifies to x or not z, so y, although it lies between the two in the order,
  // must not appear in the support.
  bdd f = Or(And(x, z), Not(z));
  EXPECT_EQ(m.support_of(f.root), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(m.set_of_id_depend_on(f), (std::set<long>{0, 2}));
  EXPECT_EQ(m.set_of_index_depend_on(f), (std::set<long>{0, 2}));
  EXPECT_TRUE(m.set_of_id_depend_on(one).empty());

  EXPECT_EQ(m.Bdd_depends_on(f, z), 1);
  EXPECT_EQ(m.Bdd_depends_on(f, Not(x)), 1);
  EXPECT_EQ(m.Bdd_depends_on(f, y), 0);
  EXPECT_EQ(m.Bdd_depends_on(one, x), 0);
  EXPECT_EQ(m.Bdd_node_depends_on(m.terminal, m.terminal), 1);
  // Same top variable counts as a dependency, whatever the second graph is.
  EXPECT_EQ(m.Bdd_depends_on(x, And(x, y)), 1);

  bdd g = And(y, z);
  bdd h = Or(x, y);
  EXPECT_EQ(m.exists_common_variables(f, g), 1);
  EXPECT_EQ(m.exists_common_variables(h, g), 1);
  bdd yy = y;
  EXPECT_EQ(m.exists_common_variables(f, yy), 0);
  EXPECT_EQ(m.exists_common_variables(f, one), 0);
}

TEST(BddManager, SignatureOfVariableNodes)
{
  bddpp_manager m;
  for (int k = 0; k < 4; k++) m.New_var_last("v" + std::to_string(k));
  // The value is var * 2^41 + then number * 2^21 + else number * 2, with a lowest bit of 0 for an
  // else link of -1. For v0, whose children are both the terminal, number 1, that is 2^21 + 2 =
  // 2097154.
  EXPECT_EQ(m.var_nodes[0]->signature().value(), 2097154);
  EXPECT_EQ(m.var_nodes[0]->signature().hi, 0);
  EXPECT_EQ(m.var_nodes[3]->signature().value(), 3 * (int64_t(1) << 41) + (int64_t(1) << 21) + 2);
  EXPECT_EQ(m.terminal->signature().hi, -1);
  EXPECT_EQ(m.terminal->signature().lo, 0xFFFFFFFFu);
  std::ostringstream os;
  os << m.var_nodes[3]->signature();
  // The text splits the value into its upper and lower 32 bits: 3 * 2^41 is 1536 * 2^32, and the
  // lower half is the same 2097154 as for v0.
  EXPECT_EQ(os.str(), "1536 *2E32 + 2097154");

  // v1 ? v3 : not v2, then child 5, else child 4, else link -1
  int link = 1;
  bdd_node* n = m.Find_or_create_bdd_node(1, 1, -1, m.var_nodes[3], m.var_nodes[2], link);
  EXPECT_EQ(n->signature().value(), (int64_t(1) << 41) + 5 * (int64_t(1) << 21) + 4 * 2 + 0);
  EXPECT_EQ(n->signature(), bdd_node_signature(1, -1, m.var_nodes[3], m.var_nodes[2]));
}

TEST_F(BddTest, FindOrCreateOverTwoTerminals)
{
  const int before = m.Bdd_total_size();
  struct row
  {
    int t_link, e_link, link_in;
    bdd_node* expected;
    int link_out;
  };
  // With two terminals as children the answer is the variable itself or a constant, so nothing is
  // created. The link passed in is multiplied into the result: y ? 0 : 1 is not y and gives -1
  // from a link of 1, but 1 from a link of -1.
  const row rows[] = {
      {1, -1, 1, y.root, 1},       {-1, 1, 1, y.root, -1},     {-1, 1, -1, y.root, 1},
      {1, 1, 1, m.terminal, 1},    {-1, -1, 1, m.terminal, -1},
  };
  for (const row& r : rows) {
    int link = r.link_in;
    EXPECT_EQ(m.Find_or_create_bdd_node(1, r.t_link, r.e_link, m.terminal, m.terminal, link), r.expected);
    EXPECT_EQ(link, r.link_out);
  }
  int link = 1;
  // Index -1 stands for a constant: the terminal comes back although other children are given, and
  // the link becomes -1 like the then link. Index -2 and index 3, one past the last variable, give
  // null instead, so the caller has to check the result.
  EXPECT_EQ(m.Find_or_create_bdd_node(-1, -1, 1, x.root, y.root, link), m.terminal);
  EXPECT_EQ(link, -1);
  EXPECT_EQ(m.Find_or_create_bdd_node(-2, 1, 1, y.root, z.root, link), nullptr);
  EXPECT_EQ(m.Find_or_create_bdd_node(3, 1, 1, m.terminal, m.terminal, link), nullptr);
  EXPECT_EQ(m.Bdd_total_size(), before);
}

TEST_F(BddTest, FindOrCreateFindsTheExistingNode)
{
  int link = 1;
  // A sign on the then side is not stored. The call x ? not y : z is turned into not (x ? y : not
  // z): the node keeps else link -1 and the caller's link becomes -1. The call with the signs
  // already in that form must find the same node, this time with link 1.
  bdd_node* n = m.Find_or_create_bdd_node(0, -1, 1, y.root, z.root, link);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->number, 5);
  EXPECT_EQ(link, -1);
  EXPECT_EQ(n->else_link, -1);  // moved out of the then side
  EXPECT_EQ(n->then_node, y.root);
  EXPECT_EQ(n->else_node, z.root);
  EXPECT_EQ(m.support_of(n), (std::vector<int32_t>{0, 1, 2}));
  link = 1;
  EXPECT_EQ(m.Find_or_create_bdd_node(0, 1, -1, y.root, z.root, link), n);
  EXPECT_EQ(link, 1);
  EXPECT_EQ(m.Bdd_total_size(), 6);
  // A node with equal children is created when asked for.
  link = 1;
  // Equal children are merged when both are the terminal, but not here: node 6 is x ? z : z. Its
  // support also names x, on which the function does not really depend, so support is a matter of
  // the graph and not of the function alone.
  bdd_node* same = m.Find_or_create_bdd_node(0, 1, 1, z.root, z.root, link);
  EXPECT_EQ(same->number, 6);
  EXPECT_EQ(m.support_of(same), (std::vector<int32_t>{0, 2}));
}

TEST_F(BddTest, FindOrCreateRefusesABadOrder)
{
  struct row
  {
    long index;
    bdd_node* t;
    bdd_node* e;
    const char* message;
  };
  // A node's index must be strictly below those of its children, so equal indices are refused as
  // well. The terminal is exempt, although its id is -1: in the last row the then child passes and
  // the else child is the one reported.
  const row rows[] = {
      {1, x.root, z.root,
       "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():\n"
       "  index 1 is not less than  its then node index (0)\n"},
      {1, y.root, z.root,
       "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():\n"
       "  index 1 is not less than  its then node index (1)\n"},
      {1, z.root, x.root,
       "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():\n"
       "  index 1 is not less than  its else node index (0)\n"},
      {2, m.terminal, z.root,
       "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():\n"
       "  index 2 is not less than  its else node index (2)\n"},
  };
  for (const row& r : rows) {
    int link = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.Find_or_create_bdd_node(r.index, 1, 1, r.t, r.e, link), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.message);
  }
  EXPECT_EQ(m.Bdd_total_size(), 5);
}

// The 64-bit signature folds a node number of 2^20 or more into the then
// field, and a variable of 4096 or more onto a lower one; the table keys
// must keep such nodes apart.
// Nodes placed by hand where the table looks for them (node number n at
// place n - 1 of the chunks), so that numbers past 2^20 need no million nodes.
struct placed_nodes
{
  const size_t chunk = bddpp_manager::node_chunk_size;
  std::vector<bdd_node*> chunks;
  // One chunk more than the quotient is always enough, since the largest number n lies at place n
  // - 1. All chunks start as null, and the vector keeps its size from then on because the table
  // holds its address.
  explicit placed_nodes(int32_t largest) : chunks(static_cast<size_t>(largest) / bddpp_manager::node_chunk_size + 1) {}
  ~placed_nodes()
  {
    // Chunks are raw memory and are given back the way they were taken, without running a
    // destructor for the nodes in them. A chunk that was never filled is null, which operator
    // delete accepts.
    for (bdd_node* c : chunks) ::operator delete(static_cast<void*>(c));
  }
  bdd_node* place(int32_t number, int32_t var, int else_link, bdd_node* t, bdd_node* e)
  {
    const size_t k = static_cast<size_t>(number) - 1;
    // A chunk is allocated when the first node falls into it, and only the requested place is
    // constructed. The other places stay uninitialised and must not be read, so a test may only
    // look up numbers that it has placed.
    if (!chunks[k / chunk]) chunks[k / chunk] = static_cast<bdd_node*>(::operator new(chunk * sizeof(bdd_node)));
    return new (chunks[k / chunk] + k % chunk) bdd_node(number, var, 1, else_link, t, e);
  }
};

// The table doubles many times while nodes come, its slots moving in table
// order: every node is found after, and a key never entered is not.
TEST(BddManager, UniqueTableFindsEveryNodeAcrossGrowths)
{
  const int32_t count = 100000;
  placed_nodes nodes(count + 2);
  // The table gets the address of the chunk vector, not a copy, so the nodes must outlive it.
  // Declaring them first ensures this, as locals are destroyed in reverse order.
  bdd_unique_table table(&nodes.chunks, nodes.chunk);
  bdd_node* one = nodes.place(1, -1, 1, nullptr, nullptr);
  std::vector<bdd_node*> placed;
  bdd_node* below = one;
  for (int32_t k = 2; k < count + 2; k++) {
    // Variables and else links repeat, but each node has the one before it as its then child, so
    // all keys differ. The variable order is not respected along this chain, which is harmless
    // here because the table only compares keys.
    placed.push_back(nodes.place(k, k % 7, k % 2 ? 1 : -1, below, one));
    table.put_new(placed.back());
    below = placed.back();
  }
  EXPECT_EQ(table.size(), static_cast<size_t>(count));
  for (bdd_node* n : placed) {
    ASSERT_EQ(table.find(n->var_id, n->else_link, n->then_node, n->else_node), n) << n->number;
    // As no two nodes share a then child, the key with the other else link was never entered.
    // Searching for it checks that a probe through a crowded table ends without a false match.
    EXPECT_EQ(table.find(n->var_id, -n->else_link, n->then_node, n->else_node), nullptr) << n->number;
  }
}

TEST(BddManager, UniqueTableBeyondTheSignatureLimits)
{
  placed_nodes nodes((1 << 20) + 8);
  bdd_unique_table table(&nodes.chunks, nodes.chunk);
  bdd_node* one = nodes.place(1, -1, 1, nullptr, nullptr);
  bdd_node* c = nodes.place(4, 2, -1, one, one);
  bdd_node* d = nodes.place(5, 3, -1, one, one);
  bdd_node* big = nodes.place((1 << 20) + 4, 1, -1, d, one);
  // a ? c : big and a ? d : c share one signature, the numbers' fields
  // wrapping at 2^20; and so do a variable 4096 apart.
  bdd_node* f = nodes.place((1 << 20) + 5, 0, 1, c, big);
  bdd_node* g = nodes.place((1 << 20) + 6, 0, 1, d, c);
  bdd_node* h = nodes.place((1 << 20) + 7, 4096, 1, d, c);
  EXPECT_EQ(f->signature(), g->signature());
  EXPECT_EQ(g->signature(), h->signature());
  for (bdd_node* n : {c, d, big, f, g}) table.put_new(n);
  table.put(h);
  EXPECT_EQ(table.size(), 6u);
  EXPECT_EQ(table.find(0, 1, c, big), f);
  EXPECT_EQ(table.find(0, 1, d, c), g);
  EXPECT_EQ(table.find(4096, 1, d, c), h);
  EXPECT_EQ(table.find(1, -1, d, one), big);
  EXPECT_EQ(table.find(0, -1, d, c), nullptr);  // the else link is part of the key
  EXPECT_EQ(table.find(0, 1, c, d), nullptr);
}

TEST(BddManager, VariablesPastTheSignatureLimit)
{
  bddpp_manager w;
  std::vector<bdd> vars;
  for (int k = 0; k < 4099; k++) vars.push_back(w.New_var_last("v" + std::to_string(k)));
  EXPECT_EQ(w.var_nodes[0]->signature(), w.var_nodes[4096]->signature());
  EXPECT_TRUE(w.unique_map->empty());
  bdd p = vars[4097];
  bdd q = vars[4098];
  // Both functions choose between p and q, one by variable 0 and the other by variable 4096, so
  // their nodes have the same children and the same signature. A table keyed by the signature
  // alone would return the first node for the second function. The two choices must come after
  // 4096 in the order, hence 4097 and 4098.
  bdd low = w.Bdd_or(w.Bdd_and(vars[0], p), w.Bdd_and(w.Bdd_not(vars[0]), q));
  bdd high = w.Bdd_or(w.Bdd_and(vars[4096], p), w.Bdd_and(w.Bdd_not(vars[4096]), q));
  EXPECT_EQ(low.root->signature(), high.root->signature());
  EXPECT_NE(low.root, high.root);
  EXPECT_EQ(low.root->var_id, 0);
  EXPECT_EQ(high.root->var_id, 4096);
  EXPECT_EQ(w.Bdd_var_by_index(4096).root->var_id, 4096);
}

TEST_F(BddTest, IncrementalNumbering)
{
  // Marks tell the numbering which nodes it has already seen, so they must be cleared before each
  // run. Without that the call returns its start value and numbers nothing, as the call with 7
  // shows.
  m.Bdd_global_clear_marks();
  EXPECT_EQ(m.Bdd_incremental_id(x.root, 0), 2);
  EXPECT_EQ(x.root->visit_number, 0);
  EXPECT_EQ(m.terminal->visit_number, 1);
  EXPECT_EQ(m.Bdd_incremental_id(x.root, 7), 7);  // already marked

  bdd f = And(y, z);  // y ? z : 0
  m.Bdd_global_clear_marks();
  // A node is numbered before its children and the then side comes before the else side: y gets
  // 10, z gets 11 and the terminal, reached through z, gets 12. The return value is the next free
  // number, 13.
  EXPECT_EQ(m.Bdd_incremental_id(f.root, 10), 13);
  EXPECT_EQ(f.root->visit_number, 10);
  EXPECT_EQ(z.root->visit_number, 11);
  EXPECT_EQ(m.terminal->visit_number, 12);

  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Bdd_incremental_id(nullptr, 4), 4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: call bddpp_manager::Bdd_incremental_id() with null reference!\n");
}

TEST_F(BddTest, ClearingMarks)
{
  bdd f = m.Bdd_xor(m.Bdd_xor(x, y), z);
  std::set<const bdd_node*> graph;
  std::vector<const bdd_node*> todo{f.root};
  while (!todo.empty()) {
    const bdd_node* k = todo.back();
    todo.pop_back();
    // The nodes under f are collected without using marks, so that the expected set does not
    // depend on what is being tested. A node reached by a second path is skipped, which keeps the
    // walk short on shared graphs.
    if (!graph.insert(k).second) continue;
    if (k->then_node) todo.push_back(k->then_node);
    if (k->else_node) todo.push_back(k->else_node);
  }
  // All nodes start marked, and only those reachable from f may lose the mark. The intermediate
  // results of the exclusive ors remain in the manager outside that graph, so a clearing that went
  // too far would show on them.
  for (bdd_node* n : every_node(m)) n->mark = true;
  m.Bdd_clear_marks(f.root);
  m.Bdd_clear_marks(nullptr);
  for (bdd_node* n : every_node(m)) EXPECT_EQ(n->mark, graph.count(n) == 0) << "node " << n->number;

  m.Bdd_global_clear_marks();
  for (bdd_node* n : every_node(m)) EXPECT_FALSE(n->mark) << "node " << n->number;
}

TEST_F(BddTest, HandlesCountReferences)
{
  // The count belongs to the node and takes in handles of either sign. Other handles, such as the
  // fixture's own y, already hold references, so the test compares with the count at the start and
  // not with a fixed number.
  const int before = y.root->refs;
  {
    bdd a = y;
    bdd b(&m, -1, y.root);
    EXPECT_EQ(y.root->refs, before + 2);
    b = a;  // same node: no change
    EXPECT_EQ(y.root->refs, before + 2);
    b = x;
    EXPECT_EQ(y.root->refs, before + 1);
  }
  EXPECT_EQ(y.root->refs, before);
}

// ---------------------------------------------------------------- operators

TEST_F(BddTest, ComplementaryOperandsCreateNothing)
{
  const int before = m.Bdd_total_size();
  EXPECT_EQ(And(x, Not(x)), zero);
  EXPECT_EQ(Or(x, Not(x)), one);
  EXPECT_EQ(And(Not(y), y), zero);
  EXPECT_EQ(Or(Not(y), y), one);
  EXPECT_EQ(And(one, Not(z)), Not(z));
  EXPECT_EQ(And(Not(z), one), Not(z));
  EXPECT_EQ(Or(zero, Not(z)), Not(z));
  EXPECT_EQ(Or(z, zero), z);
  EXPECT_EQ(And(zero, x), zero);
  EXPECT_EQ(Or(x, one), one);
  EXPECT_EQ(And(x, x), x);
  EXPECT_EQ(Or(Not(x), Not(x)), Not(x));
  EXPECT_EQ(Not(Not(x)), x);
  EXPECT_EQ(m.Bdd_total_size(), before);
}

TEST_F(BddTest, ConjunctionCreatesOneNodeOnce)
{
  const int before = m.Bdd_total_size();
  bdd f = And(x, y);
  EXPECT_EQ(m.Bdd_total_size(), before + 1);
  EXPECT_EQ(f.link, 1);
  EXPECT_EQ(f.root->number, before);
  EXPECT_EQ(f.root->var_id, 0);
  EXPECT_EQ(f.root->then_node, y.root);
  EXPECT_EQ(f.root->else_node, m.terminal);
  EXPECT_EQ(f.root->else_link, -1);
  EXPECT_EQ(And(x, y), f);
  EXPECT_EQ(And(y, x), f);
  EXPECT_EQ(m.Bdd_total_size(), before + 1);
  // Without the computed results the conjunction is worked out again, so finding the same node now
  // rests on the unique table alone.
  m.use_cache = false;
  EXPECT_EQ(And(y, x), f);
  EXPECT_EQ(m.Bdd_total_size(), before + 1);
  // Negation only flips the link of the handle, so a function and its complement share one node
  // and no new one is created.
  bdd n = Not(f);
  EXPECT_EQ(m.Bdd_total_size(), before + 1);
  EXPECT_EQ(n.root, f.root);
  EXPECT_EQ(n.link, -1);
}

TEST_F(BddTest, ExclusiveOrNumbering)
{
  // The exclusive or is built as (x and not y) or (not x and y), which leaves the two partial
  // products behind as nodes 5 and 6 before the result, node 7. A shorter way to the same function
  // would shift the numbers of later nodes and fail here.
  ASSERT_EQ(m.Bdd_total_size(), 5);
  bdd f = m.Bdd_xor(x, y);
  ASSERT_EQ(m.Bdd_total_size(), 8);
  // x and not y: x ? y : 1 under a complemented handle
  const bdd_node* n5 = m.node_by_number(5);
  EXPECT_EQ(std::make_tuple(n5->var_id, n5->then_node, n5->else_node, n5->else_link),
            std::make_tuple(0, y.root, m.terminal, 1));
  // not x and y: x ? 1 : not y, complemented
  const bdd_node* n6 = m.node_by_number(6);
  EXPECT_EQ(std::make_tuple(n6->var_id, n6->then_node, n6->else_node, n6->else_link),
            std::make_tuple(0, m.terminal, y.root, -1));
  // their disjunction: x ? y : not y, complemented
  const bdd_node* n7 = m.node_by_number(7);
  EXPECT_EQ(std::make_tuple(n7->var_id, n7->then_node, n7->else_node, n7->else_link),
            std::make_tuple(0, y.root, y.root, -1));
  EXPECT_EQ(f, bdd(&m, -1, m.node_by_number(7)));
  // The equivalence is the same node 7 with the sign turned round, so it creates nothing.
  EXPECT_EQ(m.Bdd_xnor(x, y), bdd(&m, 1, m.node_by_number(7)));
  EXPECT_EQ(m.Bdd_total_size(), 8);
}

TEST_F(BddTest, EquivalenceImplicationDisjointness)
{
  bdd f = Or(x, y);
  // Written differently, both functions still end in the same node and sign, and that is what the
  // equivalence test can build on.
  bdd g = Not(And(Not(x), Not(y)));
  EXPECT_EQ(m.Bdd_equiv(f, g), 1);
  EXPECT_EQ(m.Bdd_equiv(f, x), 0);
  EXPECT_EQ(m.Bdd_imply(x, f), 1);
  EXPECT_EQ(m.Bdd_imply(f, x), 0);
  EXPECT_EQ(m.Bdd_imply(zero, x), 1);
  EXPECT_EQ(m.Bdds_excl(And(x, y), Not(y)), 1);
  EXPECT_EQ(m.Bdds_excl(f, y), 0);
}

TEST_F(BddFatalTest, NullOperandsEndTheRun)
{
  bdd empty;
  EXPECT_FATAL(m.Bdd_and(x, empty), 1,
              exact("ERROR: call bddpp_manager::Bdd_and() with null reference\nBdd_and(" +
                    pointer_text(x.root) + "," + pointer_text(nullptr) + ")\n"));
  EXPECT_FATAL(m.Bdd_and(empty, y), 1,
              exact("ERROR: call bddpp_manager::Bdd_and() with null reference\nBdd_and(" +
                    pointer_text(nullptr) + "," + pointer_text(y.root) + ")\n"));
  EXPECT_FATAL(m.Bdd_or(empty, x), 1,
              exact("ERROR: call bddpp_manager::Bdd_or() with null reference\n"));
  // The null operand only comes to light in a conjunction that the exclusive or makes on the way.
  // The pattern is left open and does not fix which operand was null.
  EXPECT_FATAL(m.Bdd_xor(x, empty), 1, "Bdd_and\\(\\) with null reference");
}

// ---------------------------------------------------------------- literals and paths

TEST_F(BddTest, LiteralArrays)
{
  // An array holds one entry per variable: 1 for a positive literal, 0 for a negative one, 2 for a
  // variable that does not occur. Starting from -5 shows that each entry is written, also those of
  // absent variables.
  std::vector<int> values(3, -5);
  m.Bdd_to_literals(And(Not(x), z), values.data());
  EXPECT_EQ(values, (std::vector<int>{0, 2, 1}));
  m.Bdd_to_literals(And(And(x, Not(y)), Not(z)), values.data());
  EXPECT_EQ(values, (std::vector<int>{1, 0, 0}));
  m.Bdd_to_literals(Not(y), values.data());
  EXPECT_EQ(values, (std::vector<int>{2, 0, 2}));
  // ZERO gives the same array as a cube without literals, so the array cannot tell them apart, and
  // turning it back gives ONE. The caller has to rule ZERO out beforehand; ONE ends the run
  // instead.
  m.Bdd_to_literals(zero, values.data());
  EXPECT_EQ(values, (std::vector<int>{2, 2, 2}));

  values.assign(3, -5);
  testing::internal::CaptureStderr();
  m.Bdd_node_to_literals(1, nullptr, values.data());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd node !\n");
  EXPECT_EQ(values, (std::vector<int>{2, 2, 2}));

  const int before = m.Bdd_total_size();
  int cube[] = {1, 2, 0};
  bdd c = m.Literals_to_bdd(cube);
  EXPECT_EQ(c, And(x, Not(z)));
  int none[] = {2, 2, 2};
  EXPECT_EQ(m.Literals_to_bdd(none), one);
  // Only 0 and 1 count as literals; other values such as 7 or -1 are passed over like 2.
  int odd[] = {7, -1, 1};
  EXPECT_EQ(m.Literals_to_bdd(odd), z);
  EXPECT_EQ(m.Bdd_total_size(), before + 1);
}

TEST_F(BddFatalTest, LiteralsOfOneEndTheRun)
{
  std::vector<int> values(3);
  EXPECT_FATAL(m.Bdd_to_literals(one, values.data()), 1,
              exact("ERROR in  bddpp_manager::Bdd_node_to_literals() :\nconstant 1 is not a literal ...\n"));
}

TEST_F(BddTest, FirstSatisfyingPath)
{
  // The then branch is tried first, so x or y is satisfied by x alone and y stays out of the cube.
  // For ZERO the answer is ONE, the cube of an empty path, so a caller must test for ZERO before
  // taking the result as a solution.
  EXPECT_EQ(m.Bdd_satisfy(Or(x, y)), x);
  EXPECT_EQ(m.Bdd_satisfy(zero), one);
  EXPECT_EQ(m.Bdd_satisfy(one), one);
  EXPECT_EQ(m.Bdd_satisfy(And(Not(x), y)), And(Not(x), y));
  EXPECT_EQ(m.Bdd_satisfy(Not(Or(x, y))), And(Not(x), Not(y)));
  EXPECT_EQ(m.Bdd_satisfy(m.Bdd_xor(x, z)), And(x, Not(z)));

  std::vector<int> values(3, 2);
  EXPECT_EQ(m.Bdd_OneSat(m.terminal, -1, values.data()), 0);
  EXPECT_EQ(m.Bdd_OneSat(m.terminal, 1, values.data()), 1);
  bdd f = And(Not(y), z);
  EXPECT_EQ(m.Bdd_OneSat(f.root, f.link, values.data()), 1);
  EXPECT_EQ(values, (std::vector<int>{2, 0, 1}));
}

// A satisfying path's cube is built without the conjunction, yet must find
// and create the very nodes, in the same order, that conjoining its literals
// in index order does: node numbers are written by the targets. One manager
// takes the paths, the other conjoins their literals, on random functions
// with both polarities and gaps between the literals' variables.
TEST(BddSatisfy, PathCubesMakeTheNodesOfTheConjunction)
{
  const int nvars = 9;
  bddpp_manager a, b;
  std::vector<bdd> va, vb;
  for (int i = 0; i < nvars; i++) {
    va.push_back(a.New_var_last("v" + std::to_string(i)));
    vb.push_back(b.New_var_last("v" + std::to_string(i)));
  }
  std::mt19937 rng(7);
  bdd fa = a.Bdd_zero(), fb = b.Bdd_zero();
  for (int step = 0; step < 300; step++) {
    const int i = static_cast<int>(rng() % nvars), j = static_cast<int>(rng() % nvars);
    const bool neg = rng() % 2;
    bdd ta = a.Bdd_and(neg ? a.Bdd_not(va[i]) : va[i], va[j]);
    bdd tb = b.Bdd_and(neg ? b.Bdd_not(vb[i]) : vb[i], vb[j]);
    if (rng() % 3 == 0) {
      fa = a.Bdd_xor(fa, ta);
      fb = b.Bdd_xor(fb, tb);
    } else {
      // Complementing the accumulated function at each of these steps makes its handle change sign
      // often, so the paths run through complemented edges as well as plain ones.
      fa = a.Bdd_or(a.Bdd_not(fa), ta);
      fb = b.Bdd_or(b.Bdd_not(fb), tb);
    }
    const bdd path = a.Bdd_satisfy(fa);
    std::vector<int> values(nvars, 2);
    // For ZERO there is no path: the array keeps its 2s and the loop below leaves the cube at ONE,
    // which is also what Bdd_satisfy returns in that case.
    if (fb != b.Bdd_zero()) ASSERT_EQ(b.Bdd_OneSat(fb.root, fb.link, values.data()), 1);
    bdd cube = b.Bdd_one();
    // Index order matters for the numbers, since each prefix of the conjunction may create nodes
    // of its own. Conjoining from the bottom up would give the same cube but other intermediate
    // nodes.
    for (int k = 0; k < nvars; k++)
      if (values[k] != 2) cube = b.Bdd_and(cube, values[k] == 1 ? vb[k] : b.Bdd_not(vb[k]));
    ASSERT_EQ(path.root->number, cube.root->number) << "step " << step;
    ASSERT_EQ(path.link, cube.link) << "step " << step;
    ASSERT_EQ(structure(a), structure(b)) << "step " << step;
  }
  EXPECT_GT(a.Bdd_total_size(), 100);
}

TEST_F(BddFatalTest, SatisfyWithoutANodeEndsTheRun)
{
  std::vector<int> values(3, 2);
  EXPECT_FATAL(m.Bdd_OneSat(nullptr, 1, values.data()), 1,
              exact("ERROR: call bddpp_manager::Bdd_OneSat() with null reference\n"));
}

TEST_F(BddTest, Cubes)
{
  struct row
  {
    const char* name;
    bdd f;
    int cube;
  };
  // Both constants count as cubes. The sign is part of the question: x and y is a cube, while its
  // complement, on the very same node, is not.
  const row rows[] = {
      {"ONE", one, 1},
      {"ZERO", zero, 1},
      {"x", x, 1},
      {"not x", Not(x), 1},
      {"not x and y", And(Not(x), y), 1},
      {"x and not y and z", And(And(x, Not(y)), z), 1},
      {"x or y", Or(x, y), 0},
      {"not (x and y)", Not(And(x, y)), 0},
      {"x xor y", m.Bdd_xor(x, y), 0},
  };
  for (const row& r : rows) EXPECT_EQ(m.Bdd_is_cube(r.f), r.cube) << r.name;
}

// ---------------------------------------------------------------- cofactors, quantification, reduction

TEST_F(BddTest, CubeReduce)
{
  bdd f = Or(And(x, y), z);
  // A constant cube, ZERO included, fixes no variable and leaves f as it is. Otherwise each
  // literal replaces its variable by a value: with z at 0, (x and y) or z becomes x and y.
  EXPECT_EQ(m.Bdd_cube_reduce(f, one), f);
  EXPECT_EQ(m.Bdd_cube_reduce(f, zero), f);
  EXPECT_EQ(m.Bdd_cube_reduce(one, x), one);
  EXPECT_EQ(m.Bdd_cube_reduce(zero, x), zero);
  EXPECT_EQ(m.Bdd_cube_reduce(And(x, y), x), y);
  EXPECT_EQ(m.Bdd_cube_reduce(And(x, y), Not(x)), zero);
  EXPECT_EQ(m.Bdd_cube_reduce(f, And(Not(x), Not(z))), zero);
  EXPECT_EQ(m.Bdd_cube_reduce(f, Not(z)), And(x, y));
  EXPECT_EQ(m.Bdd_cube_reduce(Not(f), y), Not(Or(x, z)));
}

TEST(BddOperators, CubeReduceKeepsANodeWithEqualChildren)
{
  bddpp_manager m;
  bdd a = m.New_var_last("a");
  bdd b = m.New_var_last("b");
  bdd c = m.New_var_last("c");
  bdd d = m.New_var_last("d");
  // a ? (b and d) : (c and d), cofactor by b and c gives a ? d : d
  bdd f = m.Bdd_or(m.Bdd_and(a, m.Bdd_and(b, d)), m.Bdd_and(m.Bdd_not(a), m.Bdd_and(c, d)));
  bdd cube = m.Bdd_and(b, c);
  const int before = m.Bdd_total_size();
  bdd r = m.Bdd_cube_reduce(f, cube);
  EXPECT_EQ(m.Bdd_total_size(), before + 1);
  EXPECT_EQ(r.link, 1);
  EXPECT_EQ(r.root->number, before);
  EXPECT_EQ(r.root->var_id, 0);
  EXPECT_EQ(r.root->then_node, d.root);
  EXPECT_EQ(r.root->else_node, d.root);
  EXPECT_EQ(r.root->else_link, 1);
  // The result and d are different nodes for the same function, so comparing handles would call
  // them different. Bdd_equiv is needed wherever such nodes can turn up.
  EXPECT_EQ(m.Bdd_equiv(r, d), 1);
}

TEST_F(BddFatalTest, CubeReduceWithoutANodeEndsTheRun)
{
  bdd empty;
  EXPECT_FATAL(m.Bdd_cube_reduce(empty, x), 1,
              exact("Error in Bdd_cube_reduce(): bdd has a Null pointer!\n"));
  EXPECT_FATAL(m.Bdd_cube_reduce(x, empty), 1,
              exact("Error in Bdd_cube_reduce(): assertion has a Null pointer!\n"));
  // A constant f is returned before the cube is looked at.
  EXPECT_EQ(m.Bdd_cube_reduce(one, empty), one);
}

TEST_F(BddTest, Exist)
{
  bdd f = And(x, y);
  // Quantifying joins the two cofactors: for y in x and y they are x and ZERO, whose disjunction
  // is x. The sign of the literal makes no difference, since both values are taken anyway.
  EXPECT_EQ(m.Bdd_exist(f, y), x);
  EXPECT_EQ(m.Bdd_exist(f, Not(y)), x);
  EXPECT_EQ(m.Bdd_exist(f, x), y);
  EXPECT_EQ(m.Bdd_exist(m.Bdd_xor(x, z), z), one);
  const int before = m.Bdd_total_size();
  EXPECT_EQ(m.Bdd_exist(f, one), f);
  EXPECT_EQ(m.Bdd_exist(f, zero), f);
  EXPECT_EQ(m.Bdd_exist(f, f), f);
  EXPECT_EQ(m.Bdd_exist(f, z), f);
  EXPECT_EQ(m.Bdd_total_size(), before);
}

TEST_F(BddTest, Reduce)
{
  bdd f = Or(x, y);
  EXPECT_EQ(m.Bdd_reduce(f, z), f);
  EXPECT_EQ(m.Bdd_reduce(f, Not(z)), f);
  EXPECT_EQ(m.Bdd_reduce(f, And(Not(x), z)), y);
  // a = x or z: cubes x, then not x and z; f|x = 1, f|(not x and z) = y
  EXPECT_EQ(m.Bdd_reduce(f, Or(x, z)), y);
  // The result is the conjunction of the cofactors by every cube of a:
  // here z (under x and not y) and ZERO (under not x and y).
  EXPECT_EQ(m.Bdd_reduce(And(x, z), m.Bdd_xor(x, y)), zero);
}

// ---------------------------------------------------------------- computed-result cache

// The same operations in two managers, one without the cache, must give the
// same nodes with the same numbers; results are also checked against truth
// tables over the eight variables.
class BddCacheTest : public ::testing::Test
{
protected:
  static constexpr int nvars = 8;
  // A table holds the value of a function at all 256 points. Point p gives variable i the value of
  // bit i of p, so p = 5 means that v0 and v2 are 1 and the others 0.
  typedef std::bitset<1 << nvars> table;
  bddpp_manager cached;
  bddpp_manager plain;
  struct value
  {
    bdd a;  // in cached
    bdd b;  // in plain
    table t;
  };
  std::vector<value> pool;

  void SetUp() override
  {
    plain.use_cache = false;
    for (int i = 0; i < nvars; i++) {
      value v;
      v.a = cached.New_var_last("v" + std::to_string(i));
      v.b = plain.New_var_last("v" + std::to_string(i));
      for (int p = 0; p < (1 << nvars); p++) v.t[p] = (p >> i) & 1;
      pool.push_back(v);
    }
    value one{cached.Bdd_one(), plain.Bdd_one(), table().set()};
    value zero{cached.Bdd_zero(), plain.Bdd_zero(), table()};
    // The order of the pool is relied on elsewhere: the variables take places 0 to 7, ONE is at 8
    // and ZERO at 9, where the adder test fetches its first carry.
    pool.push_back(one);
    pool.push_back(zero);
  }

  // Links and numbers are compared between the managers, but only the cached handle is evaluated
  // against the table. The assertions here leave this method alone, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void check(const value& v)
  {
    ASSERT_EQ(cached.Bdd_total_size(), plain.Bdd_total_size());
    ASSERT_EQ(v.a.link, v.b.link);
    ASSERT_EQ(v.a.root->number, v.b.root->number);
    std::vector<bool> point(nvars);
    for (int p = 0; p < (1 << nvars); p++) {
      for (int i = 0; i < nvars; i++) point[i] = (p >> i) & 1;
      ASSERT_EQ(eval(v.a, point), v.t[p]) << "point " << p;
    }
  }

  // Truth table of f with the variables of cube c fixed.
  static table cofactor(const table& f, const std::vector<int>& cube)
  {
    table r;
    for (int p = 0; p < (1 << nvars); p++) {
      // The value at p is read from the point q in which the fixed variables have their cube
      // values. With v0 fixed to 1 and v1 to 0, p = 2 is read at q = 1. The result no longer
      // depends on the fixed variables.
      int q = p;
      for (int i = 0; i < nvars; i++) {
        if (cube[i] == 1) q |= 1 << i;
        if (cube[i] == 0) q &= ~(1 << i);
      }
      r[p] = f[q];
    }
    return r;
  }
};

TEST_F(BddCacheTest, RandomFunctionsGetTheSameNodes)
{
  std::mt19937 rng(20240613);
  // Operands are returned as copies, because the pool grows at the end of a step and references
  // into it could then become invalid.
  auto pick = [&]() { return pool[rng() % pool.size()]; };
  for (int step = 0; step < 600; step++) {
    value f = pick();
    value g = pick();
    value r;
    switch (rng() % 9) {
      case 0:
      case 1:
        r = {cached.Bdd_and(f.a, g.a), plain.Bdd_and(f.b, g.b), f.t & g.t};
        break;
      case 2:
      case 3:
        r = {cached.Bdd_or(f.a, g.a), plain.Bdd_or(f.b, g.b), f.t | g.t};
        break;
      case 4:
        r = {cached.Bdd_xor(f.a, g.a), plain.Bdd_xor(f.b, g.b), f.t ^ g.t};
        break;
      case 5:
        r = {cached.Bdd_not(f.a), plain.Bdd_not(f.b), ~f.t};
        break;
      case 6: {
        std::vector<int> cube(nvars, 2);
        // About a third of the variables enter the cube, each with a random sign. If none does,
        // the cube is ONE and both the engine and the table model leave the function unchanged.
        for (int i = 0; i < nvars; i++)
          if (rng() % 3 == 0) cube[i] = static_cast<int>(rng() % 2);
        bdd ca = cached.Literals_to_bdd(cube.data());
        bdd cb = plain.Literals_to_bdd(cube.data());
        r = {cached.Bdd_cube_reduce(f.a, ca), plain.Bdd_cube_reduce(f.b, cb), cofactor(f.t, cube)};
        break;
      }
      case 7: {
        int i = static_cast<int>(rng() % nvars);
        bool neg = rng() % 2;
        bdd va = cached.Bdd_var_by_index(i);
        bdd vb = plain.Bdd_var_by_index(i);
        if (neg) {
          va = cached.Bdd_not(va);
          vb = plain.Bdd_not(vb);
        }
        // The model of the quantification is the union of the two cofactor tables, one with the
        // variable at 1 and one with it at 0, whatever the sign of the literal passed in.
        std::vector<int> hi(nvars, 2), lo(nvars, 2);
        hi[i] = 1;
        lo[i] = 0;
        r = {cached.Bdd_exist(f.a, va), plain.Bdd_exist(f.b, vb), cofactor(f.t, hi) | cofactor(f.t, lo)};
        break;
      }
      default: {
        bdd ra = cached.Bdd_reduce(f.a, g.a);
        bdd rb = plain.Bdd_reduce(f.b, g.b);
        // No independent model of the reduction: take its table from the result.
        table t;
        std::vector<bool> point(nvars);
        for (int p = 0; p < (1 << nvars); p++) {
          for (int k = 0; k < nvars; k++) point[k] = (p >> k) & 1;
          t[p] = eval(rb, point);
        }
        r = {ra, rb, t};
        break;
      }
    }
    ASSERT_NO_FATAL_FAILURE(check(r)) << "step " << step;
    bdd sa = cached.Bdd_satisfy(r.a);
    bdd sb = plain.Bdd_satisfy(r.b);
    ASSERT_EQ(sa.root->number, sb.root->number);
    ASSERT_EQ(sa.link, sb.link);
    // ZERO is left out because its satisfying cube is ONE, which does not imply it.
    if (r.t.any()) {
      ASSERT_EQ(cached.Bdd_imply(sa, r.a), 1);
      ASSERT_EQ(plain.Bdd_imply(sb, r.b), 1);
    }
    // Keep the pool from filling with constants.
    if (!r.t.all() && !r.t.none()) pool.push_back(r);
  }
  // A lower bound on the size makes sure that the steps built functions of some weight; comparing
  // two nearly empty managers would prove little.
  EXPECT_GT(cached.Bdd_total_size(), 1000);
  EXPECT_EQ(structure(cached), structure(plain));
}

TEST_F(BddCacheTest, ChainsGetTheSameNodes)
{
  // parity of all variables, then a ripple-carry sum over interleaved bits
  value parity = pool[0];
  for (int i = 1; i < nvars; i++) {
    value v = pool[i];
    parity = {cached.Bdd_xor(parity.a, v.a), plain.Bdd_xor(parity.b, v.b), parity.t ^ v.t};
    ASSERT_NO_FATAL_FAILURE(check(parity));
  }

  value carry = pool[nvars + 1];  // ZERO
  // The even variables are the bits of one number and the odd ones those of the other, lowest
  // first. Each round forms a xor b xor carry and then the new carry: with a = b = 1 and carry 0
  // the sum bit is 0 and the carry becomes 1 through a and b.
  for (int i = 0; i + 1 < nvars; i += 2) {
    value a = pool[i];
    value b = pool[i + 1];
    value ab = {cached.Bdd_and(a.a, b.a), plain.Bdd_and(a.b, b.b), a.t & b.t};
    value axb = {cached.Bdd_xor(a.a, b.a), plain.Bdd_xor(a.b, b.b), a.t ^ b.t};
    value sum = {cached.Bdd_xor(axb.a, carry.a), plain.Bdd_xor(axb.b, carry.b), axb.t ^ carry.t};
    ASSERT_NO_FATAL_FAILURE(check(sum));
    value prop = {cached.Bdd_and(carry.a, axb.a), plain.Bdd_and(carry.b, axb.b), carry.t & axb.t};
    carry = {cached.Bdd_or(ab.a, prop.a), plain.Bdd_or(ab.b, prop.b), ab.t | prop.t};
    ASSERT_NO_FATAL_FAILURE(check(carry));
  }
  EXPECT_EQ(structure(cached), structure(plain));
}

TEST_F(BddCacheTest, OperandOrderDoesNotChangeTheNodes)
{
  // Same functions; the cached manager swaps the operands of every operator.
  std::mt19937 rng(77);
  for (int step = 0; step < 400; step++) {
    value f = pool[rng() % pool.size()];
    value g = pool[rng() % pool.size()];
    value r;
    // The numbers can only agree if the order in which nodes are created does not depend on which
    // operand comes first. The cached manager also has to find a stored result again under the
    // swapped operands.
    if (rng() % 2)
      r = {cached.Bdd_and(g.a, f.a), plain.Bdd_and(f.b, g.b), f.t & g.t};
    else
      r = {cached.Bdd_or(cached.Bdd_not(g.a), f.a), plain.Bdd_or(f.b, plain.Bdd_not(g.b)), f.t | ~g.t};
    ASSERT_NO_FATAL_FAILURE(check(r)) << "step " << step;
    if (!r.t.all() && !r.t.none()) pool.push_back(r);
  }
  EXPECT_EQ(structure(cached), structure(plain));
}

// The shortcut for a row's cube makes the nodes of the Bdd_and fold, with
// the same numbers: two managers fed the same rows, one each way, end with
// equal node tables. Rows mix signs, repeat variables (same or other sign)
// and hold constants.
TEST(AndLiterals, SameNodesAndNumbersAsTheFold)
{
  std::mt19937 rng(11);
  for (int round = 0; round < 40; round++) {
    bddpp_manager fold, shortcut;
    // Between 3 and 32 variables are used, so some rounds go past the first table capacity of 16.
    const int nvars = 3 + round % 30;
    for (int v = 0; v < nvars; v++) {
      fold.New_var_last("v" + std::to_string(v));
      shortcut.New_var_last("v" + std::to_string(v));
    }
    for (int row = 0; row < 6; row++) {
      std::vector<bdd> a_lits, b_lits;
      // Rows may have up to nearly twice as many literals as there are variables, which makes
      // repeats common in long rows. An empty row is possible too, and must give ONE like a fold
      // that never runs.
      const int length = static_cast<int>(rng() % (2 * nvars));
      for (int i = 0; i < length; i++) {
        const unsigned kind = rng() % 20;
        const int v = static_cast<int>(rng() % nvars);
        const bool negated = rng() % 2;
        // Kind, variable and sign are drawn before this point, so both calls make the same
        // literal. Drawing inside would hand the two managers different rows. ZERO is limited to
        // every fourth round, because it turns the whole row into ZERO.
        auto literal = [&](bddpp_manager& m) {
          if (kind == 0) return m.Bdd_one();
          if (kind == 1 && round % 4 == 0) return m.Bdd_zero();
          bdd x = m.Bdd_var_by_index(v);
          return negated ? m.Bdd_not(x) : x;
        };
        a_lits.push_back(literal(fold));
        b_lits.push_back(literal(shortcut));
      }
      bdd a = fold.Bdd_one();
      // The fold takes the literals in row order, not sorted by variable, and its intermediate
      // products leave nodes behind. The shortcut has to account for those as well, not just for
      // the final cube.
      for (const bdd& l : a_lits) a = fold.Bdd_and(a, l);
      bdd b = shortcut.and_literals(b_lits);
      ASSERT_EQ(fold.Bdd_total_size(), shortcut.Bdd_total_size()) << "round " << round << " row " << row;
      EXPECT_EQ(a.link, b.link);
      EXPECT_EQ(a.root->number, b.root->number);
    }
    // The comparison starts at 2 because the terminal, number 1, has null children, and their
    // numbers are read below.
    for (int32_t n = 2; n < fold.Bdd_total_size(); n++) {
      const bdd_node* x = fold.node_by_number(n);
      const bdd_node* y = shortcut.node_by_number(n);
      ASSERT_EQ(std::make_tuple(x->var_id, x->else_link, x->then_node->number, x->else_node->number),
                std::make_tuple(y->var_id, y->else_link, y->then_node->number, y->else_node->number))
          << "node " << n;
    }
  }
}

}  // namespace
