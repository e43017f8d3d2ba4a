// The automaton declaration, which fixes the variable numbering, and the
// automaton that the writers read.
#include "automaton/b_automaton.h"

#include <algorithm>
#include <iostream>

#include "base/process.h"

// A group without names has no array.
template <class names>
static String* name_array(const names& from)
{
  if (from.empty()) return nullptr;
  // The array doesn't carry its length, so the caller must keep the count beside it. Names come
  // out in the container's own order: as listed for a list, ascending for a set.
  String* a = new String[from.size()];
  int k = 0;
  for (const String& s : from) a[k++] = s;
  return a;
}

b_autom_dec::b_autom_dec(std::list<String>& registers, std::list<String>& next_states,
                         std::set<String>& inputs, std::set<String>& outputs, std::set<String>& locals)
{
  declare(registers, next_states, inputs, outputs, name_array(locals), static_cast<int>(locals.size()));
}

// Same outcome as the set constructor without copying the names: each string is moved into a new
// array, and the caller's vector comes back empty.
b_autom_dec::b_autom_dec(std::list<String>& registers, std::list<String>& next_states,
                         std::set<String>& inputs, std::set<String>& outputs, std::vector<String>&& locals)
{
  String* moved = nullptr;
  if (!locals.empty()) {
    moved = new String[locals.size()];
    for (size_t k = 0; k < locals.size(); k++) moved[k] = std::move(locals[k]);
  }
  // The count must be read before the swap below empties the vector. Moving the strings out left
  // its size unchanged.
  const int count = static_cast<int>(locals.size());
  // Swapping with a temporary frees the vector's storage at once, before declare allocates the
  // other arrays and the manager.
  std::vector<String>().swap(locals);
  declare(registers, next_states, inputs, outputs, moved, count);
}

// Common part of both constructors. It keeps the locals array itself, not a copy, and count must
// be its exact length (null goes with 0).
void b_autom_dec::declare(std::list<String>& registers, std::list<String>& next_states, std::set<String>& inputs,
                          std::set<String>& outputs, String* locals, int count)
{
  nb_state_vars = static_cast<int>(registers.size());
  // Register i and next-state signal i are paired by position, and one count serves both arrays,
  // so lists of unequal length cannot be accepted.
  if (next_states.size() != registers.size()) {
    std::cerr << "Parameters error in b_autom_dec::b_autom_dec(sets)" << std::endl;
    throw fatal_error(1);
  }
  nb_inputs = static_cast<int>(inputs.size());
  nb_outputs = static_cast<int>(outputs.size());
  nb_locals = count;
  state_var_names = name_array(registers);
  next_state_var_names = name_array(next_states);
  input_names = name_array(inputs);
  output_names = name_array(outputs);
  local_names = locals;

  wood = new Bddexpressionwood(new bddpp_manager());
  // A name met in two groups makes one variable: this may be a little more.
  wood->reserve_vars(2 * nb_state_vars + nb_inputs + nb_outputs + nb_locals);
  // This order is the variable numbering everything else relies on.
  wood->new_vars_last(state_var_names, nb_state_vars);
  // With 2 registers and 3 inputs, the registers are variables 0 and 1, their next-state signals 2
  // and 3, the inputs 4 to 6, and the outputs start at 7.
  wood->new_vars_last(next_state_var_names, nb_state_vars);
  wood->new_vars_last(input_names, nb_inputs);
  wood->new_vars_last(output_names, nb_outputs);
  const int before_locals = wood->manager->nb_vars;
  wood->new_vars_last(local_names, nb_locals);
  // A name already known adds no variable. If one of 3 locals is also an input, the count grows by
  // 2 instead of 3 and this is false.
  locals_apart = wood->manager->nb_vars == before_locals + nb_locals;
}

void b_autom_dec::renew_manager(const std::vector<String>& others)
{
  // The equations of the abandoned build still hold handles into the old
  // manager: they are left behind, never read again, and only the nodes,
  // which are the bulk, are given back.
  delete wood->manager;
  // An automaton copies this pointer when it is constructed, so a renewal has to come before that.
  wood = new Bddexpressionwood(new bddpp_manager());
  wood->reserve_vars(2 * nb_state_vars + static_cast<int>(others.size()));
  for (int i = 0; i < nb_state_vars; i++) wood->New_var_last(state_var_names[i]);
  for (int i = 0; i < nb_state_vars; i++) wood->New_var_last(next_state_var_names[i]);
  for (const String& name : others) wood->New_var_last(name);
}

void b_autom_dec::keep_port_order(const std::vector<String>& inputs, const std::vector<String>& outputs)
{
  // The name arrays are in byte-wise order: each name is found by bisection.
  auto positions = [](const std::vector<String>& names, const String* sorted, int count) {
    std::vector<int> order;
    for (const String& n : names) {
      // The bisection gives the first name not below n, which may be a different name or the end,
      // hence the test that follows.
      const String* at = std::lower_bound(sorted, sorted + count, n);
      if (at == sorted + count || *at != n) return std::vector<int>();
      order.push_back(static_cast<int>(at - sorted));
    }
    // With sorted names a, b, c and the declared order c, a, b, this gives 2, 0, 1. A list that
    // leaves out a port is too short and gives the empty order.
    return order.size() == static_cast<size_t>(count) ? order : std::vector<int>();
  };
  input_order = positions(inputs, input_names, nb_inputs);
  output_order = positions(outputs, output_names, nb_outputs);
}

bddpp_manager* b_autom_dec::manager_associe() { return wood->manager; }

Bddexpressionwood* b_autom_dec::wood_associee() { return wood; }

// The result is -1 when no variable has that name.
long b_autom_dec::ident_associe(const String& name) { return wood->manager->Index_var_by_name(name); }

// The name arrays and the wood are shared with the declaration, so they must outlive the
// automaton. The initial values are copied.
b_automaton::b_automaton(b_autom_dec* d, int* values, bdd assertion_, bdd invariant_)
    : state_var_names(d->state_var_names),
      next_state_var_names(d->next_state_var_names),
      input_names(d->input_names),
      output_names(d->output_names),
      local_names(d->local_names),
      nb_state_vars(d->nb_state_vars),
      nb_inputs(d->nb_inputs),
      nb_outputs(d->nb_outputs),
      nb_locals(d->nb_locals),
      locals_apart(d->locals_apart),
      input_order(d->input_order),
      output_order(d->output_order),
      wood(d->wood),
      initial_values(nullptr),
      assertion(assertion_),
      invariant(invariant_)
{
  if (nb_state_vars > 0) {
    // The parentheses zero the array, so every register starts at 0 when values is null.
    initial_values = new int[nb_state_vars]();
    if (values)
      for (int i = 0; i < nb_state_vars; i++) initial_values[i] = values[i];
  }
  // Marks only the equations present in the wood at this moment, so they should be built before
  // the automaton.
  keep_outputs_registers_equations();
}

bddpp_manager* b_automaton::manager_associe() { return wood->manager; }

int b_automaton::nb_equ_def() const { return wood ? wood->exp_number() : 0; }

Bddexpression* b_automaton::equ_def(int i) const { return wood ? wood->exp(i) : nullptr; }

void b_automaton::keep_outputs_registers_equations()
{
  if (!wood) return;
  const int r = nb_state_vars;
  Bddexpression** table = wood->Exp_table();
  for (int i = 0; i < r; i++)
    if (r + i < wood->Nb_bdd_vars() && table[r + i]) table[r + i]->setUserType(1);
  // Follows the numbering set by declare: with 2 registers and 3 inputs the first output is
  // variable 7. Names shared between groups make fewer variables, so each position is checked
  // against the variable count before the table is read.
  const int first_output = 2 * r + nb_inputs;
  for (int k = 0; k < nb_outputs; k++)
    if (first_output + k < wood->Nb_bdd_vars() && table[first_output + k])
      table[first_output + k]->setUserType(1);
}

// Clears the early and late dates left on the equations, has the wood compute them afresh, then
// returns what its loop detection finds.
std::list<long> b_automaton::sort()
{
  if (!wood) return std::list<long>();
  const int n = nb_equ_def();
  for (int i = 0; i < n; i++) {
    Bddexpression* e = equ_def(i);
    if (!e) continue;
    e->early_date = 0;
    if (!e->wood) {
      std::cerr << "internal error in Bddexpression::setLateDate(): no wood found!" << std::endl;
      continue;
    }
    bdd var = e->bdd_var;
    if (var.manager && var.root) {
      long index = e->wood->manager->Bdd_if_index(var);
      // The index can be negative, for instance -3 when the variable belongs to another manager,
      // so it is checked before it selects an entry.
      if (index >= 0 && index < e->wood->nb_bdd_vars) e->wood->late_dates[index] = 0;
    }
  }
  wood->compute_dates();
  return wood->loop_detection();
}

void b_automaton::export_awaited_inputs() { krevin_note(std::cerr) << "A REVOIR ..." << std::endl; }

void b_automaton::BAC_put(std::ostream&, int, const String&) { krevin_note(std::cerr) << "to do !" << std::endl; }
