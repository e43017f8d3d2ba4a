// The equation network: tables, readers, equation lookup, dates, cycles and
// the evaluation order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "bdd/bddpp.h"
#include "equations/Bddexpression.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// A network over `count` variables v0, v1, ... on its own manager.
struct network
{
  // Declared before wood because members are initialised in declaration order, and wood is built
  // from this pointer.
  bddpp_manager* manager;
  Bddexpressionwood* wood;
  // Position i holds variable i, so the helpers can index it by variable number. A test that adds
  // a variable and then wants to define or read it pushes the new handle here too.
  std::vector<bdd> vars;

  explicit network(int count) : manager(new bddpp_manager()), wood(new Bddexpressionwood(manager))
  {
    for (int i = 0; i < count; i++) vars.push_back(wood->New_var_last("v" + std::to_string(i)));
  }
  // The destructor deletes raw pointers, so a copied network would delete the same objects twice.
  network(const network&) = delete;
  network& operator=(const network&) = delete;
  // The program never frees a network; the tests build thousands.
  ~network()
  {
    // The handles go while the manager still exists. Left to the implicit member destruction, they
    // would outlive it, since that runs after this body.
    vars.clear();
    // Entries without an equation are null, and deleting null does nothing. The table is read
    // through wood, so this loop has to come before wood is deleted.
    for (int i = 0; i < wood->nb_bdd_vars; i++) delete wood->exp_table[i];
    delete wood;
    delete manager;
  }

  // Conjunction of the given variables: its support is exactly them.
  bdd reading(const std::vector<long>& read)
  {
    // Starting from the constant one means an empty list gives a function with no support, so
    // define(v, {}) makes an equation that reads nothing.
    bdd f = manager->Bdd_one();
    for (long r : read) f = manager->Bdd_and(f, vars[r]);
    return f;
  }

  // The constructor itself enters the equation in the network's table, so the returned pointer can
  // be ignored: the destructor finds the object through exp_table. The two zeros are the early and
  // the late date.
  Bddexpression* define(long var, const std::vector<long>& read)
  {
    return new Bddexpression(wood, vars[var], reading(read), 0, 0);
  }

  // The variable must have an equation, as the table entry is dereferenced without a check.
  long early(long var) const { return wood->exp_table[var]->early_date; }
};

// A list keeps its own order, so comparisons of evaluation orders check the sequence as well as
// the content. The overloads for sets follow the container's iteration order.
std::vector<long> as_vector(const std::list<long>& l) { return std::vector<long>(l.begin(), l.end()); }
std::vector<long> as_vector(const std::set<long>& s) { return std::vector<long>(s.begin(), s.end()); }
std::vector<long> as_vector(const index_set& s) { return std::vector<long>(s.begin(), s.end()); }
std::vector<long> as_vector(const bdd_support& s) { return std::vector<long>(s.begin(), s.end()); }
std::vector<long> as_vector(const index_range& s) { return std::vector<long>(s.begin(), s.end()); }

}  // namespace

// ------------------------------------------------------------------ tables

// The index sets of the network behave as ordered sets of long whatever the
// order of insertion, with reads, erasures and repeats in between.
TEST(IndexSet, BehavesAsAnOrderedSet)
{
  // The fixed seed replays the same sequence of operations on each run, so a failing round can be
  // reproduced.
  std::mt19937 rng(11);
  for (int round = 0; round < 200; round++) {
    index_set s;
    std::set<long> model;
    // Values run from 0 to at most 59 over 300 steps, so repeated insertions and erasures of
    // present values are frequent.
    const int range = 1 + static_cast<int>(rng() % 60);
    for (int step = 0; step < 300; step++) {
      long v = static_cast<long>(rng() % range);
      // Cases 3, 4 and 5 fall to default, so about half the steps insert, and erasing, counting
      // and full comparison take about a sixth each.
      switch (rng() % 6) {
        case 0:
          // The return values are compared too: 1 when the value was present, 0 when it was not.
          EXPECT_EQ(s.erase(v), model.erase(v));
          break;
        case 1:
          EXPECT_EQ(s.count(v), model.count(v));
          break;
        case 2:
          ASSERT_EQ(as_vector(s), std::vector<long>(model.begin(), model.end())) << "round " << round;
          break;
        default:
          s.insert(v);
          model.insert(v);
          break;
      }
      EXPECT_EQ(s.empty(), model.empty());
    }
    EXPECT_EQ(s.size(), model.size());
    EXPECT_EQ(static_cast<std::set<long>>(s), model);
  }
}

TEST(NetworkTables, CapacityFollowsTheVariables)
{
  network n(0);
  EXPECT_EQ(n.wood->capacity, 1);
  EXPECT_EQ(n.wood->Nb_bdd_vars(), 0);
  for (int i = 0; i < 3; i++) n.wood->New_var_last("x" + std::to_string(i));
  // Capacity starts at 1 and doubles when full: 1, 2, then 4 for the third variable.
  EXPECT_EQ(n.wood->capacity, 4);
  EXPECT_EQ(n.wood->Nb_bdd_vars(), 3);
}

// Reserving sizes the network's and the manager's tables at once; growth
// beyond the reserve doubles as before, and the variables are as without it.
TEST(NetworkTables, ReservedTablesTakeTheVariablesAndStillGrow)
{
  network n(0);
  n.wood->reserve_vars(20);
  // The reserve is taken as given, not rounded up to a power of two. The 21st variable below is
  // the first to exceed it, which doubles both tables to 40.
  EXPECT_EQ(n.wood->capacity, 20);
  EXPECT_EQ(n.wood->manager->var_capacity, 20);
  EXPECT_EQ(n.wood->Nb_bdd_vars(), 0);
  for (int i = 0; i < 21; i++) n.wood->New_var_last("x" + std::to_string(i));
  EXPECT_EQ(n.wood->capacity, 40);
  EXPECT_EQ(n.wood->manager->var_capacity, 40);
  EXPECT_EQ(n.wood->Nb_bdd_vars(), 21);
  for (int i = 0; i < 21; i++) {
    EXPECT_EQ(n.wood->manager->Index_var_by_name("x" + std::to_string(i)), i);
    EXPECT_EQ(n.wood->Exp_table()[i], nullptr);
    EXPECT_TRUE(n.wood->readers(i).empty());
  }
  n.wood->reserve_vars(10);  // below what is there: nothing changes
  EXPECT_EQ(n.wood->capacity, 40);
}

TEST(NetworkTables, ConstructorOnAManagerWithVariables)
{
  bddpp_manager* m = new bddpp_manager();
  for (int i = 0; i < 5; i++) m->New_var_last("x" + std::to_string(i));
  // The manager already has its variables when the network is built, so the tables must be sized
  // and filled from its count. Five variables give capacity 8, the same as doubling from 1.
  Bddexpressionwood w(m);
  EXPECT_EQ(w.Nb_bdd_vars(), 5);
  EXPECT_EQ(w.capacity, 8);
  EXPECT_EQ(w.Nb_level(), 0);
  EXPECT_EQ(w.exp_number(), 0);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(w.Exp_table()[i], nullptr);
    EXPECT_TRUE(w.readers(i).empty());
    EXPECT_EQ(w.late_dates[i], 0);
  }
}

// Growing past the capacity keeps every equation, its readers and late date.
TEST(NetworkTables, GrowthKeepsEquationsAndReaders)
{
  network n(3);
  Bddexpression* e = n.define(2, {0, 1});
  // A value other than the default 0 shows whether growth copies the late dates or merely clears
  // them.
  n.wood->late_dates[1] = 7;
  EXPECT_EQ(n.wood->capacity, 4);
  for (int i = 3; i < 17; i++) n.vars.push_back(n.wood->New_var_last("v" + std::to_string(i)));
  // Seventeen variables take the capacity from 4 through 8 and 16 to 32, so the tables are moved
  // several times with the equation in place.
  EXPECT_EQ(n.wood->capacity, 32);
  EXPECT_EQ(n.wood->Nb_bdd_vars(), 17);
  EXPECT_EQ(n.wood->Exp_table()[2], e);
  EXPECT_EQ(as_vector(e->dependances()), (std::vector<long>{0, 1}));
  EXPECT_EQ(as_vector(n.wood->readers(0)), (std::vector<long>{2}));
  EXPECT_EQ(as_vector(n.wood->readers(1)), (std::vector<long>{2}));
  EXPECT_EQ(n.wood->late_dates[1], 7);
  for (int i = 3; i < 17; i++) {
    EXPECT_EQ(n.wood->Exp_table()[i], nullptr);
    EXPECT_TRUE(n.wood->readers(i).empty());
  }
  // Reads one variable from before the growth and one from after it, so old and new entries are
  // used together.
  Bddexpression* f = n.define(16, {2, 15});
  EXPECT_EQ(n.wood->Exp_table()[16], f);
  EXPECT_EQ(as_vector(n.wood->readers(15)), (std::vector<long>{16}));
  EXPECT_EQ(n.wood->exp_number(), 2);
}

TEST(NetworkTables, ReadersFollowDependances)
{
  network n(5);
  Bddexpression* a = n.define(4, {0, 2});
  Bddexpression* b = n.define(3, {2, 4});
  Bddexpression* c = n.define(1, {});    // constant
  Bddexpression* d = n.define(0, {0});   // reads itself
  EXPECT_EQ(n.wood->exp_number(), 4);
  EXPECT_EQ(as_vector(n.wood->Defined_vars()), (std::vector<long>{0, 1, 3, 4}));
  EXPECT_EQ(as_vector(a->dependances()), (std::vector<long>{0, 2}));
  EXPECT_EQ(as_vector(b->dependances()), (std::vector<long>{2, 4}));
  EXPECT_TRUE(c->dependances().empty());
  EXPECT_EQ(as_vector(d->dependances()), (std::vector<long>{0}));
  // Readers come out in index order although equation 4 was defined before equation 0. Variable 0
  // is listed among its own readers because its equation reads itself.
  EXPECT_EQ(as_vector(n.wood->readers(0)), (std::vector<long>{0, 4}));
  EXPECT_TRUE(n.wood->readers(1).empty());
  EXPECT_EQ(as_vector(n.wood->readers(2)), (std::vector<long>{3, 4}));
  EXPECT_TRUE(n.wood->readers(3).empty());
  EXPECT_EQ(as_vector(n.wood->readers(4)), (std::vector<long>{3}));
  for (long i = 0; i < 5; i++)
    for (long r : n.wood->readers(i)) EXPECT_NE(r, 1) << "the constant equation reads nothing";
}

TEST(NetworkTables, LearningTheSameEquationTwiceChangesNothing)
{
  network n(3);
  Bddexpression* e = n.define(2, {0, 1});
  // The constructor already learned this equation, so this is the second time. Neither the count
  // nor the reader sets may gain an entry.
  n.wood->learn_expression(e);
  EXPECT_EQ(n.wood->exp_number(), 1);
  EXPECT_EQ(n.wood->Exp_table()[2], e);
  EXPECT_EQ(as_vector(n.wood->readers(0)), (std::vector<long>{2}));
  EXPECT_EQ(as_vector(n.wood->readers(1)), (std::vector<long>{2}));
}

TEST(NetworkTables, ASecondEquationReplacesTheFirst)
{
  network n(4);
  n.define(3, {0, 1});
  // Variable 0 is read by the old equation alone, 1 by both and 2 by the new one alone. The
  // replacement must therefore remove, keep and add a reader entry respectively.
  Bddexpression* second = n.define(3, {1, 2});
  EXPECT_EQ(n.wood->exp_number(), 1);
  EXPECT_EQ(n.wood->Exp_table()[3], second);
  EXPECT_TRUE(n.wood->readers(0).empty());
  EXPECT_EQ(as_vector(n.wood->readers(1)), (std::vector<long>{3}));
  EXPECT_EQ(as_vector(n.wood->readers(2)), (std::vector<long>{3}));
  EXPECT_EQ(n.wood->exp(0), second);
}

TEST(NetworkTables, DatesGivenToTheConstructor)
{
  network n(3);
  // The last two arguments are the early date, 3, and the late date, 5. The late one is stored in
  // the network under the variable, not in the equation.
  Bddexpression* e = new Bddexpression(n.wood, n.vars[2], n.vars[0], 3, 5);
  EXPECT_EQ(e->early_date, 3);
  EXPECT_EQ(e->user_type, 0);
  EXPECT_EQ(e->abstraction, 0);
  EXPECT_EQ(n.wood->late_dates[2], 5);
  // The late date is set after learning, so only the early date counts here.
  EXPECT_EQ(n.wood->Nb_level(), 3);
  // Dates already there: compute_dates leaves them.
  EXPECT_EQ(n.wood->compute_dates(), 3);
  EXPECT_EQ(n.wood->late_dates[2], 5);
}

TEST(NetworkTables, EquationWithoutNetwork)
{
  network n(2);
  // With no network the equation is not entered in any table, so it can live on the stack without
  // the network's destructor reaching it. Its handles stay empty and abstraction is set to 1.
  Bddexpression e(nullptr, n.vars[0], n.vars[1], 0, 0);
  EXPECT_EQ(e.abstraction, 1);
  EXPECT_EQ(e.wood, nullptr);
  EXPECT_EQ(e.bdd_var.node(), nullptr);
  EXPECT_EQ(e.bdd_exp.node(), nullptr);
  EXPECT_TRUE(e.dependances().empty());
  // Rebuilding has to cope with the empty expression and leave the dependances empty.
  e.internal_build_dependances();
  EXPECT_TRUE(e.dependances().empty());
  EXPECT_EQ(n.wood->exp_number(), 0);
}

TEST(NetworkTables, LearnRejectsWhatIsNoVariable)
{
  network n(2);
  // Each capture is closed by GetCapturedStderr before the next starts, as googletest allows one
  // stderr capture at a time.
  CaptureStderr();
  n.wood->learn_expression(nullptr);
  EXPECT_EQ(GetCapturedStderr(),
            "INTERNAL ERROR in Bddexpressionwood::learn_expression():\nno expression !!!\n\n");

  CaptureStderr();
  // The constant one contains no variable, so there is no table entry the equation could be stored
  // under.
  new Bddexpression(n.wood, n.manager->Bdd_one(), n.vars[0], 0, 0);
  EXPECT_EQ(GetCapturedStderr(),
            "INTERNAL ERROR in Bddexpressionwood::learn_expression():\nno left member in expression\n\n");
  EXPECT_EQ(n.wood->exp_number(), 0);
  EXPECT_TRUE(n.wood->readers(0).empty());
}

// ------------------------------------------------------------- exp(n)

TEST(NetworkLookup, EquationsInVariableOrder)
{
  network n(6);
  Bddexpression* five = n.define(5, {0});
  Bddexpression* two = n.define(2, {1});
  // The argument counts equations, not variables: position 0 is the defined variable with the
  // lowest index, here 2, whichever was defined first.
  EXPECT_EQ(n.wood->exp(0), two);
  EXPECT_EQ(n.wood->exp(1), five);
  // A later equation before the others shifts them.
  Bddexpression* zero = n.define(0, {});
  EXPECT_EQ(n.wood->exp(0), zero);
  EXPECT_EQ(n.wood->exp(1), two);
  EXPECT_EQ(n.wood->exp(2), five);
}

TEST(NetworkLookup, OutOfRange)
{
  struct out_of_range_case
  {
    std::vector<long> defined;
    int n;
    const char* expected;
  };
  // Two equations have positions 0 and 1, so 2 is the first bad number in the second case. The
  // message lists the defined variables, {0,3}, rather than the valid positions.
  const out_of_range_case cases[] = {
      {{}, 0, "ERROR in Bddexpressionwood::exp(): 0 bad number ...\npossible: {}\n"},
      {{0, 3}, 2, "ERROR in Bddexpressionwood::exp(): 2 bad number ...\npossible: {0,3}\n"},
      {{1}, 7, "ERROR in Bddexpressionwood::exp(): 7 bad number ...\npossible: {1}\n"},
  };
  for (const out_of_range_case& c : cases) {
    network n(4);
    for (long v : c.defined) n.define(v, {});
    CaptureStderr();
    Bddexpression* e = n.wood->exp(c.n);
    EXPECT_EQ(GetCapturedStderr(), c.expected);
    EXPECT_EQ(e, nullptr);
  }
}

// ------------------------------------------------------------------ dates

namespace {

// One network with the results expected from it. Early dates exist per equation, while late dates
// exist for each variable, defined or not.
struct date_case
{
  const char* what;
  int count;
  std::vector<std::pair<long, std::vector<long>>> equations;  // defined variable, variables read
  std::map<long, long> early;                                 // by defined variable
  std::vector<long> late;                                     // by variable
  // One more than the highest early or late date, and 0 when nothing is dated.
  long levels;
  // Sorted by early date, then by index: dates 1 for 2, 4 and 5 and 2 for 3 give 2, 4, 5, 3.
  std::vector<long> order;
  std::vector<long> loops;
};

}  // namespace

TEST(NetworkDates, Examples)
{
  // In the first case equation 4 reads undefined variables and gets early date 1, so 3 and 1,
  // which read it, get 2. Late dates run the other way: nobody reads 1 or 3, so they have 0,
  // variable 4 has 1, and 0 and 2, which 4 reads, have 2. The highest date, 2, gives three levels.
  const date_case cases[] = {
      {"five variables",
       5,
       {{4, {0, 2}}, {3, {2, 4}}, {1, {4}}},
       {{4, 1}, {3, 2}, {1, 2}},
       {2, 0, 2, 0, 1},
       3,
       {4, 1, 3},
       {}},
      {"an equation reading nothing comes first",
       3,
       {{1, {}}, {2, {1}}},
       {{1, 0}, {2, 1}},
       {0, 1, 0},
       2,
       {1, 2},
       {}},
      {"four-variable cycle",
       4,
       {{2, {0, 3}}, {3, {1, 2}}},
       {{2, 9}, {3, 8}},
       {1, 2, 2, 1},
       10,
       {3, 2},
       {2, 3}},
      {"self-loop", 3, {{2, {2}}}, {{2, 6}}, {0, 0, 1}, 7, {2}, {2}},
      {"no equations", 3, {}, {}, {0, 0, 0}, 0, {}, {}},
      {"no variables", 0, {}, {}, {}, 0, {}, {}},
      {"equal dates by index",
       6,
       {{5, {0}}, {2, {1}}, {4, {0, 1}}, {3, {5, 2}}},
       {{5, 1}, {2, 1}, {4, 1}, {3, 2}},
       {2, 2, 1, 0, 0, 1},
       3,
       {2, 4, 5, 3},
       {}},
      {"constant equations only", 3, {{0, {}}, {2, {}}}, {{0, 0}, {2, 0}}, {0, 0, 0}, 1, {0, 2}, {}},
      {"chain defined backwards",
       4,
       {{0, {1}}, {1, {2}}, {2, {3}}},
       {{0, 3}, {1, 2}, {2, 1}},
       {0, 1, 2, 3},
       4,
       {2, 1, 0},
       {}},
  };
  for (const date_case& c : cases) {
    SCOPED_TRACE(c.what);
    network n(c.count);
    for (const auto& eq : c.equations) n.define(eq.first, eq.second);
    EXPECT_EQ(n.wood->compute_dates(), c.levels);
    EXPECT_EQ(n.wood->Nb_level(), c.levels);
    for (const auto& e : c.early) EXPECT_EQ(n.early(e.first), e.second) << "early date of " << e.first;
    for (int i = 0; i < c.count; i++) EXPECT_EQ(n.wood->late_dates[i], c.late[i]) << "late date of " << i;
    EXPECT_EQ(as_vector(n.wood->earliest_sort()), c.order);
    // The vector form must agree with the list returned by earliest_sort.
    EXPECT_EQ(n.wood->evaluation_order(), c.order);
    EXPECT_EQ(as_vector(n.wood->loop_detection()), c.loops);
    // Computed once: a second call changes nothing.
    EXPECT_EQ(n.wood->compute_dates(), c.levels);
    EXPECT_EQ(as_vector(n.wood->earliest_sort()), c.order);
  }
}

// A kept order is the order the network would sort, and stays so through
// every change made by the network's own calls.
TEST(NetworkDates, KeptOrderFollowsChangesThroughTheNetwork)
{
  network n(6);
  n.define(2, {0, 1});
  n.define(3, {2});
  n.wood->compute_dates();
  const std::vector<long> sorted = n.wood->evaluation_order();
  // From here evaluation_order may answer from the kept copy, so each later change has to
  // invalidate or update it.
  n.wood->keep_evaluation_order();
  EXPECT_EQ(n.wood->evaluation_order(), sorted);

  // Compares with a fresh sort, then keeps the order again. Without that last call, later changes
  // might be tested with no kept order to go stale.
  auto expect_fresh = [&](const char* change) {
    SCOPED_TRACE(change);
    EXPECT_EQ(n.wood->evaluation_order(), as_vector(n.wood->earliest_sort()));
    n.wood->keep_evaluation_order();
  };
  n.define(4, {3});
  expect_fresh("equation added");
  n.wood->early_propagation(4, 7);
  expect_fresh("early date propagated");
  n.wood->late_propagation(2, 3);
  expect_fresh("late date propagated");
  n.vars.push_back(n.wood->New_var_last("v6"));
  n.define(6, {4});
  expect_fresh("variable and equation added");
  // A level count other than 0 makes compute_dates return at once, so it is cleared to force a new
  // dating.
  n.wood->nb_level = 0;
  n.wood->compute_dates();
  expect_fresh("dates computed again");
}

TEST(NetworkDates, LoopDetectionComputesDatesFirst)
{
  network n(4);
  n.define(2, {0, 3});
  n.define(3, {1, 2});
  // No dates were computed before this call. The level count checked next shows that
  // loop_detection did it.
  EXPECT_EQ(as_vector(n.wood->loop_detection()), (std::vector<long>{2, 3}));
  // With four variables spreading stops once the level count exceeds 8. Equations 2 and 3 raise
  // each other in turn up to 7 and 8, which makes 9 levels. The later visit to variable 3 then
  // raises 2 to 9, giving 10.
  EXPECT_EQ(n.wood->Nb_level(), 10);
}

TEST(NetworkDates, EarliestSortBeforeAnyDate)
{
  network n(4);
  n.define(3, {0});
  n.define(1, {3});
  // All early dates are still 0, so the index decides, and 1 comes before 3 although it reads 3.
  EXPECT_EQ(as_vector(n.wood->earliest_sort()), (std::vector<long>{1, 3}));
}

// Everything behind a cycle is reported with it.
TEST(NetworkDates, EquationsBehindACycle)
{
  network n(5);
  n.define(1, {0, 1});
  n.define(2, {1});
  n.define(3, {2});
  n.define(4, {0});
  n.wood->compute_dates();
  // Equation 1 reads itself, and 2 and 3 inherit its growing dates, which pass the variable count.
  // Equation 4 reads variable 0 alone and stays at date 1, so it is not reported and sorts first.
  EXPECT_EQ(as_vector(n.wood->loop_detection()), (std::vector<long>{1, 2, 3}));
  std::vector<long> order = as_vector(n.wood->earliest_sort());
  EXPECT_EQ(order.front(), 4);
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<long>{1, 2, 3, 4}));
}

// A cycle at the head of a long chain drives the propagation twice the
// variable count deep.
TEST(NetworkDates, DeepPropagationBehindASelfLoop)
{
  // The dates climb until the level count exceeds 120000, so one nested call per date would need a
  // very deep stack.
  const int count = 60000;
  network n(count);
  n.define(1, {0, 1});
  for (long v = 2; v < count; v++) n.define(v, {v - 1});
  long levels = n.wood->compute_dates();
  EXPECT_GT(levels, 2L * count);
  std::list<long> loops = n.wood->loop_detection();
  // Every variable but 0 has an equation, and all of them lie on or behind the self-loop.
  EXPECT_EQ(static_cast<long>(loops.size()), count - 1);
  std::list<long> order = n.wood->earliest_sort();
  EXPECT_EQ(static_cast<long>(order.size()), count - 1);
  // A set drops duplicates, so equal sizes mean that no equation is listed twice.
  EXPECT_EQ(std::set<long>(order.begin(), order.end()).size(), order.size());
}

TEST(NetworkDates, LongChainWithoutCycle)
{
  const int count = 100000;
  network n(count);
  for (long v = 1; v < count; v++) n.define(v, {v - 1});
  // Equation v gets early date v, so the last date is count - 1 and the number of levels is count.
  // Variable 0, at the far end, gets the same number as its late date.
  EXPECT_EQ(n.wood->compute_dates(), count);
  EXPECT_EQ(n.early(count - 1), count - 1);
  EXPECT_EQ(n.wood->late_dates[0], count - 1);
  EXPECT_TRUE(n.wood->loop_detection().empty());
  std::list<long> order = n.wood->earliest_sort();
  ASSERT_EQ(static_cast<long>(order.size()), count - 1);
  long expected = 1;
  for (long v : order) EXPECT_EQ(v, expected++);
}

// ------------------------------------------ against the recursive definition

namespace {

// The dating written as its definition reads, recursion and all, over a plain
// copy of the network.
struct reference_dates
{
  long count = 0;
  std::vector<bool> defined;
  std::vector<std::set<long>> deps, readers;
  std::vector<long> early, late;
  long nb_level = 0;

  // Copies the whole state, so the network and this reference can then be run independently. Build
  // it before the network computes its dates: a copied level count other than 0 would make
  // compute_dates here return at once.
  explicit reference_dates(Bddexpressionwood& w)
  {
    count = w.nb_bdd_vars;
    defined.assign(count, false);
    deps.assign(count, std::set<long>());
    early.assign(count, 0);
    for (long i = 0; i < count; i++) {
      if (w.exp_table[i]) {
        defined[i] = true;
        const bdd_support reads = w.exp_table[i]->dependances();
        deps[i] = std::set<long>(reads.begin(), reads.end());
        early[i] = w.exp_table[i]->early_date;
      }
    }
    for (long i = 0; i < count; i++) {
      const index_range r = w.readers(i);
      readers.emplace_back(r.begin(), r.end());
    }
    // The network's table may be longer than the variable count because of spare capacity, so just
    // the first count entries are taken.
    late.assign(w.late_dates.begin(), w.late_dates.begin() + count);
    nb_level = w.nb_level;
  }

  // Raises the early date of i to at least d and passes d + 1 to its readers. Dates never go down,
  // and variables without an equation are skipped.
  void early_propagation(long i, long d)
  {
    if (!defined[i] || early[i] >= d) return;
    early[i] = d;
    if (nb_level < d + 1) nb_level = d + 1;
    // A cycle would raise its own dates without end. The limit of twice the count stops that,
    // after the date and level count have been stored.
    if (nb_level > 2 * count) return;
    for (long a : readers[i])
      if (a < count) early_propagation(a, d + 1);
  }

  // The mirror image: dates go from an equation to the variables it reads. A variable without an
  // equation still receives a late date, but passes nothing on.
  void late_propagation(long i, long d)
  {
    if (late[i] >= d) return;
    late[i] = d;
    if (nb_level < d + 1) nb_level = d + 1;
    if (defined[i] && nb_level <= 2 * count)
      for (long c : deps[i])
        if (c < count) late_propagation(c, d + 1);
  }

  long compute_dates()
  {
    if (nb_level != 0) return nb_level;
    // Late dates restart from 0, whereas early dates are kept, so the dating builds on any already
    // present.
    for (long i = 0; i < count; i++) late[i] = 0;
    for (long i = 0; i < count; i++) {
      // Variables are visited in index order. On a cycle, where the limit cuts the spreading
      // short, the final dates depend on that order, so the network has to match it.
      if (!readers[i].empty()) {
        for (long e : readers[i])
          if (e < count) early_propagation(e, defined[i] ? early[i] + 1 : 1);
      } else if (defined[i] && early[i] >= nb_level) {
        // An equation nobody reads passes no date on, so its own level is counted here. Constant
        // equations at date 0 thus give one level, not none.
        nb_level = early[i] + 1;
      }
      // late[i] is read again for each variable, since on a cycle an earlier call may have raised
      // it.
      if (defined[i])
        for (long c : deps[i])
          if (c < count) late_propagation(c, late[i] + 1);
    }
    return nb_level;
  }

  std::vector<long> loops() const
  {
    std::vector<long> r;
    // When dating starts from 0, an acyclic network has dates of at most count - 1, so its level
    // count cannot exceed count.
    if (nb_level <= count) return r;
    for (long i = 0; i < count; i++)
      if (defined[i] && (early[i] > count || late[i] > count)) r.push_back(i);
    return r;
  }

  std::vector<long> order() const
  {
    std::vector<long> r;
    // One pass over the variables per date yields date order with ties by index. The cost is
    // levels times count, which suits small networks.
    for (long d = 0; d <= nb_level; d++)
      for (long i = 0; i < count; i++)
        if (defined[i] && early[i] == d) r.push_back(i);
    return r;
  }
};

// Both sides must have been dated or propagated already. Early dates are compared for defined
// variables alone, as the others have no equation to hold one.
void expect_same_dates(const reference_dates& ref, network& n)
{
  EXPECT_EQ(n.wood->Nb_level(), ref.nb_level);
  for (long i = 0; i < ref.count; i++) {
    if (ref.defined[i]) EXPECT_EQ(n.early(i), ref.early[i]) << "early date of " << i;
    EXPECT_EQ(n.wood->late_dates[i], ref.late[i]) << "late date of " << i;
  }
}

// Under the sanitizers each network's first block of nodes is a mapping of
// its own, made and unmade per round: a fifth of the rounds there.
#if defined(KREVIN_SANITIZED)
const int kRoundDivisor = 5;
#else
const int kRoundDivisor = 1;
#endif

// A random network; `acyclic` keeps every equation reading lower variables only,
// over a shuffled numbering.
void random_network(std::mt19937& rng, network& n, int count, bool acyclic)
{
  // A hidden order of the variables. If v may read c only when c ranks lower, ranks fall along
  // every read, so no chain can return to its start and no equation reads itself.
  std::vector<long> rank(count);
  for (int i = 0; i < count; i++) rank[i] = i;
  std::shuffle(rank.begin(), rank.end(), rng);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int v = 0; v < count; v++) {
    // About 60 in 100 variables get an equation. The rest remain plain inputs.
    if (percent(rng) >= 60) continue;
    std::vector<long> read;
    for (int c = 0; c < count; c++) {
      if (acyclic && rank[c] >= rank[v]) continue;
      if (percent(rng) < 30) read.push_back(c);
    }
    n.define(v, read);
  }
}

}  // namespace

TEST(NetworkDatesReference, RandomNetworksMatchTheRecursion)
{
  std::mt19937 rng(20240611);
  for (int round = 0; round < 10000 / kRoundDivisor; round++) {
    int count = 1 + static_cast<int>(rng() % 9);
    bool acyclic = round % 2 == 0;
    network n(count);
    random_network(rng, n, count, acyclic);
    SCOPED_TRACE("round " + std::to_string(round));
    // Taken before the network is dated, so both computations start from the same state.
    reference_dates ref(*n.wood);
    long expected = ref.compute_dates();
    EXPECT_EQ(n.wood->compute_dates(), expected);
    expect_same_dates(ref, n);
    EXPECT_EQ(as_vector(n.wood->loop_detection()), ref.loops());
    EXPECT_EQ(as_vector(n.wood->earliest_sort()), ref.order());
    EXPECT_EQ(n.wood->evaluation_order(), ref.order());
    if (acyclic) EXPECT_TRUE(ref.loops().empty());
    // Stops at the first failing round, so that the trace names it and later rounds add no noise.
    if (HasFailure()) break;
  }
}

// Early dates left over from elsewhere: the dating starts from them.
TEST(NetworkDatesReference, RandomStartingDatesMatchTheRecursion)
{
  std::mt19937 rng(77);
  for (int round = 0; round < 6000 / kRoundDivisor; round++) {
    int count = 1 + static_cast<int>(rng() % 8);
    network n(count);
    random_network(rng, n, count, round % 2 == 0);
    // Dates from 0 to 3 are written directly into the equations. The level count stays 0, so
    // compute_dates still runs.
    for (int i = 0; i < count; i++)
      if (n.wood->exp_table[i]) n.wood->exp_table[i]->early_date = static_cast<long>(rng() % 4);
    SCOPED_TRACE("round " + std::to_string(round));
    reference_dates ref(*n.wood);
    // The two calls may be evaluated in either order, since the reference works on its own copies.
    EXPECT_EQ(n.wood->compute_dates(), ref.compute_dates());
    expect_same_dates(ref, n);
    EXPECT_EQ(as_vector(n.wood->earliest_sort()), ref.order());
    EXPECT_EQ(n.wood->evaluation_order(), ref.order());
    if (HasFailure()) break;
  }
}

// Single propagation calls from arbitrary states, guard included.
TEST(NetworkDatesReference, PropagationStepsMatchTheRecursion)
{
  std::mt19937 rng(5);
  for (int round = 0; round < 10000 / kRoundDivisor; round++) {
    int count = 1 + static_cast<int>(rng() % 8);
    network n(count);
    random_network(rng, n, count, false);
    for (int i = 0; i < count; i++) {
      if (n.wood->exp_table[i]) n.wood->exp_table[i]->early_date = static_cast<long>(rng() % 5);
      n.wood->late_dates[i] = static_cast<long>(rng() % 5);
    }
    // Ranges from 0 to 2 * count + 2, so some rounds start beyond the limit of 2 * count. There a
    // raised date is stored but not passed on.
    n.wood->nb_level = static_cast<long>(rng() % (2 * count + 3));
    long index = static_cast<long>(rng() % count);
    // The date may be no higher than the present one, and the index may have no equation, so calls
    // that change nothing are covered as well.
    long date = static_cast<long>(rng() % 6);
    SCOPED_TRACE("round " + std::to_string(round));
    reference_dates ref(*n.wood);
    if (round % 2 == 0) {
      ref.early_propagation(index, date);
      n.wood->early_propagation(index, date);
    } else {
      ref.late_propagation(index, date);
      n.wood->late_propagation(index, date);
    }
    expect_same_dates(ref, n);
    if (HasFailure()) break;
  }
}

// Larger networks than the exhaustive rounds, with and without cycles.
TEST(NetworkDatesReference, LargerNetworksMatchTheRecursion)
{
  std::mt19937 rng(99);
  for (int round = 0; round < 60; round++) {
    int count = 20 + static_cast<int>(rng() % 60);
    network n(count);
    std::uniform_int_distribution<int> percent(0, 99);
    // Two rounds in three are acyclic. Here that means reading lower indexes, without the shuffled
    // ranks of random_network.
    bool acyclic = round % 3 != 0;
    for (int v = 0; v < count; v++) {
      if (percent(rng) >= 70) continue;
      std::vector<long> read;
      for (int k = 0; k < 3; k++) {
        long c = static_cast<long>(rng() % count);
        if (acyclic && c >= v) continue;
        read.push_back(c);
      }
      // The three draws can repeat a variable. Sorting first is needed because std::unique removes
      // adjacent duplicates only.
      std::sort(read.begin(), read.end());
      read.erase(std::unique(read.begin(), read.end()), read.end());
      n.define(v, read);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    reference_dates ref(*n.wood);
    EXPECT_EQ(n.wood->compute_dates(), ref.compute_dates());
    expect_same_dates(ref, n);
    EXPECT_EQ(as_vector(n.wood->loop_detection()), ref.loops());
    EXPECT_EQ(as_vector(n.wood->earliest_sort()), ref.order());
    EXPECT_EQ(n.wood->evaluation_order(), ref.order());
    if (HasFailure()) break;
  }
}
