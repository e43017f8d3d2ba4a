#include "driver/model_checks.h"

#include <set>
#include <string_view>

#include "automaton/b_automaton.h"
#include "base/view_set.h"
#include "blif/name_list.h"

namespace {

void report(std::ostream& err, const char* what, const std::set<String>& names)
{
  err << "PARSING ERROR: " << what << " !" << std::endl;
  err << " --> Found Signal(s): ";
  write_set(err, names);
  err << std::endl << std::endl;
}

}  // namespace

bool check_signal_roles(b_automaton& a, std::ostream& err)
{
  bddpp_manager* m = a.manager_associe();
  Bddexpressionwood* wood = a.wood;
  // Names are mostly asked in their declared order: each look-up first
  // tries the variable after the last one found.
  long next = -1;
  auto defined = [&](const String& name) {
    long index = m->Index_var_by_name(name, next);
    if (index >= 0) next = index + 1;
    return index >= 0 && index < wood->Nb_bdd_vars() && wood->Exp_table()[index] != nullptr;
  };
  // Only asked, once per signal; what is reported goes through ordered sets.
  const view_set inputs(a.input_names, a.input_names + a.nb_inputs);
  const view_set outputs(a.output_names, a.output_names + a.nb_outputs);
  const view_set registers(a.state_var_names, a.state_var_names + a.nb_state_vars);

  std::set<String> register_inputs, register_outputs, defined_sources, undriven;
  // The automaton's lists may repeat a name; the ordered sets keep it once.
  for (int k = 0; k < a.nb_state_vars; k++) {
    const String& r = a.state_var_names[k];
    if (inputs.count(r)) register_inputs.insert(r);
    if (outputs.count(r)) register_outputs.insert(r);
    if (defined(r)) defined_sources.insert(r);
  }
  for (int k = 0; k < a.nb_inputs; k++)
    if (defined(a.input_names[k])) defined_sources.insert(a.input_names[k]);
  // Most signals have an equation: that one look-up settles them.
  auto needs_driver = [&](const String& n) {
    if (!defined(n) && !inputs.count(n) && !registers.count(n)) undriven.insert(n);
  };
  for (int k = 0; k < a.nb_outputs; k++) needs_driver(a.output_names[k]);
  for (int i = 0; i < a.nb_state_vars; i++) needs_driver(a.next_state_var_names[i]);
  for (int l = 0; l < a.nb_locals; l++) needs_driver(a.local_names[l]);

  // A register port would be both stored and driven from outside (input), or
  // both the state and the step's output; a defined input or register has
  // two drivers; an undriven signal has none, and every target would read a
  // value that nothing sets.
  if (!register_inputs.empty()) report(err, "sets of registers and inputs are not exclusive", register_inputs);
  if (!register_outputs.empty()) report(err, "sets of registers and outputs are not exclusive", register_outputs);
  if (!defined_sources.empty()) report(err, "inputs or registers defined by a .names block", defined_sources);
  if (!undriven.empty()) report(err, "signals used but defined by no .names block, input or register", undriven);
  return register_inputs.empty() && register_outputs.empty() && defined_sources.empty() && undriven.empty();
}

void warn_combinational_cycles(b_automaton& a, const std::list<long>& loops, std::ostream& err, std::ostream* log)
{
  if (loops.empty()) return;
  bddpp_manager* m = a.manager_associe();
  std::set<String> names;
  for (long index : loops) names.insert(m->Name_var_by_index(index));
  const std::vector<std::string> items(names.begin(), names.end());
  const char* head = "WARNING: combinational cycle: no evaluation order for signal(s) ";
  const char* tail = ", which the generated files may read before they are computed";
  err << head << short_list(items) << tail << std::endl;
  if (log && items.size() > shown_list_entries) *log << head << full_list(items) << tail << '\n';
}
