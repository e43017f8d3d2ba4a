/*
 * Counts what a model holds and prints the figures as "name: value" lines for scripts.
 * write_run_stats counts the equations itself, has one helper walk the diagram nodes they share
 * and, for a level of zero or more, has another total their covers. An equation lacking a left or
 * right root is left out of the three counts. A model without a network shows zero equations and
 * nodes, and gets no cover lines.
 */
#include "driver/run_stats.h"

#include <cstdint>
#include <vector>

#include "automaton/b_automaton.h"

namespace {

// The nodes reached from the equations' right members, each once.
uint64_t shared_nodes(Bddexpressionwood& wood)
{
  bddpp_manager& m = *wood.manager;
  // Indexed by node number; the extra entry leaves room for a number equal to the total size.
  std::vector<bool> seen(static_cast<size_t>(m.Bdd_total_size()) + 1, false);
  std::vector<const bdd_node*> stack;
  uint64_t count = 0;
  for (long i = 0; i < wood.nb_bdd_vars; i++) {
    const Bddexpression* e = wood.exp_table[static_cast<size_t>(i)];
    if (!e || !e->bdd_var.root || !e->bdd_exp.root) continue;
    stack.push_back(e->bdd_exp.root);
    while (!stack.empty()) {
      const bdd_node* n = stack.back();
      stack.pop_back();
      // The marks last across equations, so a subdiagram two of them have in common counts once.
      // The test comes at the pop because a node can be pushed again before its first visit.
      if (n == m.terminal || seen[static_cast<size_t>(n->number)]) continue;
      seen[static_cast<size_t>(n->number)] = true;
      count++;
      stack.push_back(n->else_node);
      stack.push_back(n->then_node);
    }
  }
  return count;
}

struct cover_size
{
  uint64_t products = 0;
  uint64_t literals = 0;
};

// The covers the run wrote at level: kept by the manager, so asking again
// makes no node and repeats no search.
cover_size covers_at(Bddexpressionwood& wood, int level)
{
  bddpp_manager& m = *wood.manager;
  cover_size size;
  std::vector<bdd> products;
  for (long i = 0; i < wood.nb_bdd_vars; i++) {
    const Bddexpression* e = wood.exp_table[static_cast<size_t>(i)];
    if (!e || !e->bdd_var.root || !e->bdd_exp.root) continue;
    const int n = m.Bdd_sop(e->bdd_exp, products, level);
    for (int p = 0; p < n; p++) {
      size.products++;
      // A product that is the terminal itself counts as a product without literals.
      if (products[p].root != m.terminal) size.literals += m.support_of(products[p].root).size();  // a cube's variables
    }
  }
  return size;
}

}  // namespace

void write_run_stats(std::ostream& out, b_automaton& a, const String& model, bool rebuilt, int level)
{
  uint64_t equations = 0;
  if (a.wood)
    for (long i = 0; i < a.wood->nb_bdd_vars; i++) {
      const Bddexpression* e = a.wood->exp_table[static_cast<size_t>(i)];
      equations += e && e->bdd_var.root && e->bdd_exp.root;
    }
  out << "model: " << model << "\n";
  out << "inputs: " << a.nb_inputs << "\n";
  out << "outputs: " << a.nb_outputs << "\n";
  out << "registers: " << a.nb_state_vars << "\n";
  out << "equations: " << equations << "\n";
  out << "diagram nodes: " << (a.wood ? shared_nodes(*a.wood) : 0) << "\n";
  out << "variable order: " << (rebuilt ? "rebuilt" : "declared") << "\n";
  if (level >= 0 && a.wood) {
    const cover_size size = covers_at(*a.wood, level);
    out << "products -O" << level << ": " << size.products << "\n";
    out << "literals -O" << level << ": " << size.literals << "\n";
  }
  out.flush();
}
