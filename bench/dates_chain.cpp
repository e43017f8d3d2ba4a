// Dates and sorts an automaton whose equations form one long chain, in both
// numbering directions, then the same chain behind a combinational self-loop.
//   bench_dates_chain [length]    (default 200000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <set>

#include "automaton/b_automaton.h"

// Times the sorting of a long chain of equations, where each link negates the one before and
// output o equals the last. For each shape, run() builds a fresh automaton, calls sort() and then
// earliest_sort() on its equations, and prints one line. The shape changes only which local name a
// link gets, or whether link 1 also reads itself.
enum chain_shape { ascending, descending, behind_a_loop };

static const char* shape_name(chain_shape s)
{
  return s == ascending ? "ascending" : s == descending ? "descending" : "behind a self-loop";
}

static String local_name(long k)
{
  char buf[32];
  // Padding to seven digits makes text order match number order up to 9999999.
  std::snprintf(buf, sizeof buf, "n%07ld", k);
  return buf;
}

static void run(chain_shape shape, long length)
{
  std::list<String> registers, next_states;
  std::set<String> inputs = {"i"}, outputs = {"o"}, locals;
  for (long k = 0; k < length; k++) locals.insert(local_name(k));
  b_autom_dec* dec = new b_autom_dec(registers, next_states, inputs, outputs, locals);
  bddpp_manager* m = dec->manager_associe();
  Bddexpressionwood* w = dec->wood_associee();
  bdd input = m->Bdd_var_by_name("i");

  // Link k of the chain is local k (ascending) or local length-1-k (descending).
  auto link = [&](long k) { return m->Bdd_var_by_name(local_name(shape == descending ? length - 1 - k : k)); };
  for (long k = 0; k < length; k++) {
    bdd source = k == 0 ? input : m->Bdd_not(link(k - 1));
    // Link 1 becomes (not link 0) and link 1, so it depends on itself and the later links lie
    // behind that cycle.
    if (k == 1 && shape == behind_a_loop) source = m->Bdd_and(source, link(1));
    new Bddexpression(w, link(k), source, 0, 0);
  }
  new Bddexpression(w, m->Bdd_var_by_name("o"), link(length - 1), 0, 0);
  b_automaton* a = new b_automaton(dec, nullptr, m->Bdd_one(), m->Bdd_zero());

  // The clock covers both sorts but not the building of the equations.
  auto start = std::chrono::steady_clock::now();
  std::list<long> loops = a->sort();
  std::list<long> order = w->earliest_sort();
  auto stop = std::chrono::steady_clock::now();
  double ms = std::chrono::duration<double, std::milli>(stop - start).count();
  std::printf("%-20s %ld equations: levels %ld, %zu in order, %zu in or behind a cycle, %.1f ms\n",
              shape_name(shape), length + 1, w->Nb_level(), order.size(), loops.size(), ms);
}

int main(int argc, char** argv)
{
  long length = argc > 1 ? std::atol(argv[1]) : 200000;
  // Text that is no number reads as 0 and becomes 2, the shortest chain that has a link 1 to loop
  // on.
  if (length < 2) length = 2;
  run(ascending, length);
  run(descending, length);
  run(behind_a_loop, length);
  return 0;
}
