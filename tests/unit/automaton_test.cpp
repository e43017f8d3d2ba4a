// The automaton declaration (names, variable numbering) and the automaton
// (initial values, marks, sort).
#include <gtest/gtest.h>

#include <list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "targets/naming.h"
#include "tests/support/testutil.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Registers and next states are lists because their order counts: the two are paired by position.
// The other groups are sets, so they come out sorted and without duplicates whatever order a test
// writes them in.
struct names
{
  std::list<String> registers, next_states;
  std::set<String> inputs, outputs, locals;
};

// Copies the first n names so that a whole group compares in one EXPECT_EQ. A null array is fine
// with n = 0, as the loop then never reads it.
std::vector<String> as_vector(const String* a, int n)
{
  std::vector<String> v;
  for (int i = 0; i < n; i++) v.push_back(a[i]);
  return v;
}

std::vector<long> as_vector(const std::list<long>& l) { return std::vector<long>(l.begin(), l.end()); }

// Every name of the declaration by variable index.
std::vector<String> numbering(b_autom_dec& d)
{
  std::vector<String> v;
  // The index runs over the manager's own count, so an extra or a lost variable changes the length
  // of the result as well as its content.
  for (long i = 0; i < d.manager_associe()->nb_vars; i++) v.push_back(d.manager_associe()->Name_var_by_index(i));
  return v;
}

}  // namespace

TEST(AutomatonDeclaration, NumberingByGroupThenByteOrder)
{
  // The groups are given out of order on purpose: registers and next states must keep this order,
  // the other three must come out sorted.
  names n;
  n.registers = {"r2", "r1"};
  n.next_states = {"n2", "n1"};
  n.inputs = {"z", "a", "m"};
  n.outputs = {"out", "B", "_x"};
  n.locals = {"t_1", "T1", "1t"};
  b_autom_dec d(n.registers, n.next_states, n.inputs, n.outputs, n.locals);
  EXPECT_EQ(d.nb_state_vars, 2);
  EXPECT_EQ(d.nb_inputs, 3);
  EXPECT_EQ(d.nb_outputs, 3);
  EXPECT_EQ(d.nb_locals, 3);
  EXPECT_EQ(as_vector(d.state_var_names, 2), (std::vector<String>{"r2", "r1"}));
  EXPECT_EQ(as_vector(d.next_state_var_names, 2), (std::vector<String>{"n2", "n1"}));
  EXPECT_EQ(as_vector(d.input_names, 3), (std::vector<String>{"a", "m", "z"}));
  // Upper case before the underscore, the underscore before lower case.
  EXPECT_EQ(as_vector(d.output_names, 3), (std::vector<String>{"B", "_x", "out"}));
  EXPECT_EQ(as_vector(d.local_names, 3), (std::vector<String>{"1t", "T1", "t_1"}));
  // The groups follow one another in one numbering: registers 0-1, next states 2-3, inputs 4-6,
  // outputs 7-9, locals 10-12.
  EXPECT_EQ(numbering(d), (std::vector<String>{"r2", "r1", "n2", "n1", "a", "m", "z", "B", "_x", "out", "1t", "T1",
                                               "t_1"}));
  // The look-up by name is the inverse of the numbering: r1 was given second among the registers,
  // so it is 1. An unknown name gives -1, which is no valid index.
  EXPECT_EQ(d.ident_associe("r1"), 1);
  EXPECT_EQ(d.ident_associe("n2"), 2);
  EXPECT_EQ(d.ident_associe("z"), 6);
  EXPECT_EQ(d.ident_associe("B"), 7);
  EXPECT_EQ(d.ident_associe("t_1"), 12);
  EXPECT_EQ(d.ident_associe("nowhere"), -1);
  EXPECT_EQ(d.wood_associee(), d.wood);
  EXPECT_EQ(d.manager_associe(), d.wood->manager);
  // 2 registers + 2 next states + 3 inputs + 3 outputs + 3 locals = 13.
  EXPECT_EQ(d.wood->Nb_bdd_vars(), 13);
}

// Each missing group has no array and the following groups close up.
TEST(AutomatonDeclaration, MissingGroups)
{
  // One declaration with a group left out, and the names expected by variable index once the later
  // groups have moved down.
  struct group_case
  {
    const char* what;
    names n;
    std::vector<String> order;
  };
  const group_case cases[] = {
      {"no registers", {{}, {}, {"b", "a"}, {"o"}, {"l"}}, {"a", "b", "o", "l"}},
      {"no inputs", {{"r"}, {"r_next"}, {}, {"o"}, {"l"}}, {"r", "r_next", "o", "l"}},
      {"no outputs", {{"r"}, {"r_next"}, {"i"}, {}, {"l"}}, {"r", "r_next", "i", "l"}},
      {"no locals", {{"r"}, {"r_next"}, {"i"}, {"o"}, {}}, {"r", "r_next", "i", "o"}},
      {"nothing", {{}, {}, {}, {}, {}}, {}},
  };
  for (const group_case& c : cases) {
    SCOPED_TRACE(c.what);
    names n = c.n;
    b_autom_dec d(n.registers, n.next_states, n.inputs, n.outputs, n.locals);
    EXPECT_EQ(numbering(d), c.order);
    EXPECT_EQ(d.state_var_names == nullptr, n.registers.empty());
    // Tested against the registers, since there are as many next states as registers and both
    // arrays are missing together.
    EXPECT_EQ(d.next_state_var_names == nullptr, n.registers.empty());
    EXPECT_EQ(d.input_names == nullptr, n.inputs.empty());
    EXPECT_EQ(d.output_names == nullptr, n.outputs.empty());
    EXPECT_EQ(d.local_names == nullptr, n.locals.empty());
    EXPECT_EQ(d.nb_state_vars, static_cast<int>(n.registers.size()));
    EXPECT_EQ(d.nb_inputs, static_cast<int>(n.inputs.size()));
    EXPECT_EQ(d.nb_outputs, static_cast<int>(n.outputs.size()));
    EXPECT_EQ(d.nb_locals, static_cast<int>(n.locals.size()));

    // The initial values are passed as null in every case, also where there is a register; the
    // check on initial_values below shows that a register still gets its array.
    b_automaton a(&d, nullptr, d.manager_associe()->Bdd_one(), d.manager_associe()->Bdd_zero());
    EXPECT_EQ(a.nb_equ_def(), 0);
    EXPECT_EQ(a.initial_values == nullptr, n.registers.empty());
    // No equation was added to the wood, so there is nothing to date: no cycle comes back and
    // there are no levels.
    EXPECT_TRUE(a.sort().empty());
    EXPECT_EQ(a.wood->Nb_level(), 0);
  }
}

// The writers list the locals without a look-up only when each local made a
// variable of its own; a local that is also a port or a register is still
// listed once, among the others: in the list of all signals, and in the
// declarations besides the ports with the locals first (as LUSTRE's) or last
// (as ESTEREL's).
TEST(AutomatonDeclaration, LocalsApartOnlyWhenEachMadeItsOwnVariable)
{
  using views = std::vector<std::string_view>;
  // The expected lists hold views of string literals, which live as long as the program. In the
  // second case the local i is already an input, so it stays at its place among the inputs and
  // only l is listed as a local.
  struct apart_case
  {
    const char* what;
    names n;
    bool apart;
    views signals, locals_first, locals_last;
  };
  const apart_case cases[] = {
      {"distinct", {{"r"}, {"rn"}, {"i"}, {"o"}, {"l"}}, true, {"r", "rn", "i", "o", "l"}, {"l", "r", "rn"},
       {"r", "rn", "l"}},
      {"a local that is an input", {{"r"}, {"rn"}, {"i"}, {"o"}, {"i", "l"}}, false, {"r", "rn", "i", "o", "l"},
       {"l", "r", "rn"}, {"r", "rn", "l"}},
      {"a local that is a register", {{"r"}, {"rn"}, {"i"}, {"o"}, {"l", "r"}}, false, {"r", "rn", "i", "o", "l"},
       {"l", "r", "rn"}, {"r", "rn", "l"}},
      {"no locals", {{"r"}, {"rn"}, {"i"}, {"o"}, {}}, true, {"r", "rn", "i", "o"}, {"r", "rn"}, {"r", "rn"}},
  };
  // The views point into the String objects referred to, not into copies, so they hold only while
  // the declaration and the automaton of the same loop pass exist.
  auto listed = [](const std::vector<std::reference_wrapper<const String>>& names) {
    views v;
    for (const String& n : names) v.push_back(n);
    return v;
  };
  for (const apart_case& c : cases) {
    SCOPED_TRACE(c.what);
    names n = c.n;
    b_autom_dec d(n.registers, n.next_states, n.inputs, n.outputs, n.locals);
    EXPECT_EQ(d.locals_apart, c.apart);
    b_automaton a(&d, nullptr, d.manager_associe()->Bdd_one(), d.manager_associe()->Bdd_zero());
    EXPECT_EQ(a.locals_apart, c.apart);
    views signals;
    signal_names(a).for_each([&](std::string_view n) { signals.push_back(n); });
    EXPECT_EQ(signals, c.signals);
    EXPECT_EQ(signal_names(a).size(), c.signals.size());
    // A group is an array with its length. The next states take nb_state_vars too, because there
    // is one for each register.
    const name_group locals{a.local_names, a.nb_locals}, registers{a.state_var_names, a.nb_state_vars},
        next_states{a.next_state_var_names, a.nb_state_vars};
    // The order of the groups in the call is the order of the result. For the local that is also
    // register r, locals first gives l, r, rn and locals last gives r, rn, l: r appears once
    // either way.
    EXPECT_EQ(listed(names_besides_ports(a, {locals, registers, next_states})), c.locals_first);
    EXPECT_EQ(listed(names_besides_ports(a, {registers, next_states, locals})), c.locals_last);
  }
}

TEST(AutomatonDeclarationFatalTest, RegisterAndNextStateCountsDiffer)
{
  // The other groups stay empty, so two registers against one next state is all that is wrong
  // here.
  names n;
  n.registers = {"r1", "r2"};
  n.next_states = {"n1"};
  EXPECT_FATAL(b_autom_dec(n.registers, n.next_states, n.inputs, n.outputs, n.locals),
              1, "^Parameters error in b_autom_dec::b_autom_dec\\(sets\\)\n$");
}

namespace {

// r (next n), input i, output o, local t:
//   t = i & r;  o = t;  n = !r | i
struct small_automaton
{
  names n;
  b_autom_dec* dec;
  b_automaton* automaton;
  // Kept so that the tests can read or change the marks and dates of one equation directly.
  Bddexpression *t_eq, *o_eq, *n_eq;

  // The order matters: the declaration makes the manager and the wood, the equations need both,
  // and the automaton comes last so that it finds the equations already in the wood. The variables
  // are r 0, n 1, i 2, o 3, t 4.
  explicit small_automaton(int init)
  {
    n.registers = {"r"};
    n.next_states = {"n"};
    n.inputs = {"i"};
    n.outputs = {"o"};
    n.locals = {"t"};
    dec = new b_autom_dec(n.registers, n.next_states, n.inputs, n.outputs, n.locals);
    bddpp_manager* m = dec->manager_associe();
    Bddexpressionwood* w = dec->wood_associee();
    bdd r = m->Bdd_var_by_name("r"), i = m->Bdd_var_by_name("i"), t = m->Bdd_var_by_name("t");
    t_eq = new Bddexpression(w, t, m->Bdd_and(i, r), 0, 0);
    o_eq = new Bddexpression(w, m->Bdd_var_by_name("o"), t, 0, 0);
    n_eq = new Bddexpression(w, m->Bdd_var_by_name("n"), m->Bdd_or(m->Bdd_not(r), i), 0, 0);
    // One value for the one register. The array ends with this constructor, so the automaton has
    // to take a copy.
    int values[1] = {init};
    automaton = new b_automaton(dec, values, m->Bdd_one(), m->Bdd_zero());
  }
};

}  // namespace

TEST(Automaton, SharesTheDeclarationAndCopiesInitialValues)
{
  small_automaton s(1);
  b_automaton& a = *s.automaton;
  // These compare pointers: the automaton must use the very arrays of the declaration, not equal
  // copies of them.
  EXPECT_EQ(a.state_var_names, s.dec->state_var_names);
  EXPECT_EQ(a.input_names, s.dec->input_names);
  EXPECT_EQ(a.local_names, s.dec->local_names);
  EXPECT_EQ(a.wood, s.dec->wood);
  EXPECT_EQ(a.manager_associe(), s.dec->manager_associe());
  ASSERT_NE(a.initial_values, nullptr);
  EXPECT_EQ(a.initial_values[0], 1);
  // One and zero were passed for the two, so an exchange of the arguments would show.
  EXPECT_EQ(a.assertion, a.manager_associe()->Bdd_one());
  EXPECT_EQ(a.invariant, a.manager_associe()->Bdd_zero());
}

TEST(Automaton, MarksNextStateAndOutputEquations)
{
  small_automaton s(0);
  // The next state and the output are marked 1; the local t, which only feeds o, keeps 0.
  EXPECT_EQ(s.n_eq->user_type, 1);
  EXPECT_EQ(s.o_eq->user_type, 1);
  EXPECT_EQ(s.t_eq->user_type, 0);
}

TEST(Automaton, EquationsInVariableOrder)
{
  small_automaton s(0);
  b_automaton& a = *s.automaton;
  // n is variable 1, o variable 3, t variable 4.
  EXPECT_EQ(a.nb_equ_def(), 3);
  // The argument is a rank among the equations, not a variable number. They were created as t, o,
  // n but come back by variable: 1, 3, 4.
  EXPECT_EQ(a.equ_def(0), s.n_eq);
  EXPECT_EQ(a.equ_def(1), s.o_eq);
  EXPECT_EQ(a.equ_def(2), s.t_eq);
  CaptureStderr();
  // Rank 3 is one past the end: the result is null, and the message lists the variables that do
  // have an equation.
  EXPECT_EQ(a.equ_def(3), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "ERROR in Bddexpressionwood::exp(): 3 bad number ...\npossible: {1,3,4}\n");
}

TEST(Automaton, SortDatesFromScratch)
{
  small_automaton s(0);
  // Dates left over on the equations do not count.
  s.t_eq->early_date = 5;
  // This equals the right date, while the 5 on t does not; if the sort started from the old 5, o
  // would end up later than 2.
  s.o_eq->early_date = 2;
  EXPECT_TRUE(s.automaton->sort().empty());
  // t and n read only r and i, so they get date 1; o reads t and comes one later, at 2.
  EXPECT_EQ(s.t_eq->early_date, 1);
  EXPECT_EQ(s.o_eq->early_date, 2);
  EXPECT_EQ(s.n_eq->early_date, 1);
  EXPECT_EQ(s.automaton->wood->Nb_level(), 3);
  // Variable numbers by date, then by number within a date: n (1) and t (4) at date 1, then o (3)
  // at date 2.
  EXPECT_EQ(as_vector(s.automaton->wood->earliest_sort()), (std::vector<long>{1, 4, 3}));
}

TEST(Automaton, SortReturnsTheCycle)
{
  names n;
  n.inputs = {"i"};
  n.outputs = {"o"};
  n.locals = {"p", "q"};
  b_autom_dec d(n.registers, n.next_states, n.inputs, n.outputs, n.locals);
  bddpp_manager* m = d.manager_associe();
  bdd i = m->Bdd_var_by_name("i"), p = m->Bdd_var_by_name("p"), q = m->Bdd_var_by_name("q");
  // The pointer is not kept: building the equation with the wood is what adds it there. p needs q
  // and q needs p, while o reads only i and must stay out of the reported cycle.
  new Bddexpression(d.wood, p, m->Bdd_and(i, q), 0, 0);
  new Bddexpression(d.wood, q, m->Bdd_or(i, p), 0, 0);
  new Bddexpression(d.wood, m->Bdd_var_by_name("o"), i, 0, 0);
  b_automaton a(&d, nullptr, m->Bdd_one(), m->Bdd_zero());
  // With no registers the numbers are i 0, o 1, p 2, q 3, so the cycle is {2, 3}.
  EXPECT_EQ(as_vector(a.sort()), (std::vector<long>{2, 3}));
}

TEST(Automaton, AnEquationWithoutNetworkIsReportedBySort)
{
  small_automaton s(0);
  s.o_eq->wood = nullptr;
  CaptureStderr();
  s.automaton->sort();
  EXPECT_EQ(GetCapturedStderr(), "internal error in Bddexpression::setLateDate(): no wood found!\n");
  // The sort goes on after the report: t still gets its date.
  EXPECT_EQ(s.t_eq->early_date, 1);
}

TEST(Automaton, AwaitedInputsAndBacWriteOneLineEach)
{
  small_automaton s(0);
  CaptureStderr();
  s.automaton->export_awaited_inputs();
  EXPECT_EQ(GetCapturedStderr(), "A REVOIR ...\n");

  std::ostringstream out;
  // Reading the captured text ended the first capture, so a new one has to start here.
  CaptureStderr();
  s.automaton->BAC_put(out, 2, "m");
  EXPECT_EQ(GetCapturedStderr(), "to do !\n");
  EXPECT_EQ(out.str(), "");
}

// The same through the command line, on a model with a register.
TEST(AutomatonRun, AwaitedAndBacOptions)
{
  std::string dir = make_temp_dir("automaton");
  write_file(dir + "/m.blif",
             ".model m\n.inputs i\n.outputs o\n.latch n r 0\n.names i r o\n11 1\n.names r n\n0 1\n.end\n");
  // The reference run: the runs below must repeat its standard error exactly and add one line, so
  // the option changes nothing else there.
  run_result plain = run_krevin({"m", "-doc"}, dir);
  ASSERT_EQ(plain.exit_code, 0) << plain.err;

  run_result awaited = run_krevin({"m", "-awaited", "-doc"}, dir);
  EXPECT_EQ(awaited.exit_code, 0);
  EXPECT_EQ(awaited.err, plain.err + "A REVOIR ...\n");
  EXPECT_EQ(awaited.out, plain.out);

  run_result bac = run_krevin({"m", "-bac"}, dir);
  EXPECT_EQ(bac.exit_code, 0);
  EXPECT_EQ(bac.err, plain.err + "to do !\n");
  // The target file is created even though nothing is written into it.
  ASSERT_TRUE(file_exists(dir + "/m.ba"));
  EXPECT_EQ(read_file(dir + "/m.ba"), "");
}
