// C target: a reset function and a one-step automaton function over
// file-scope registers, with their header.
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "automaton/b_automaton.h"
#include "targets/name_rules.h"

namespace {

// Identifiers come from the last path component: dir/counter names its
// functions counter_..., while the files stay dir/counter.c and .h.
String module_identifier(const String& name)
{
  String::size_type slash = name.rfind('/');
  return slash == String::npos ? name : name.substr(slash + 1);
}

// Inputs by value, then outputs through pointers.
String c_parameter_list(const b_automaton& a, const String& prefix)
{
  String pl;
  for (int i = 0; i < a.nb_inputs; i++) pl += (i == 0 ? "int " : ", int ") + prefix + a.input_names[i];
  for (int k = 0; k < a.nb_outputs; k++) {
    if (k == 0) pl += a.nb_inputs > 0 ? ", int *" : "int *";
    else pl += ", int *";
    pl += prefix + a.output_names[k];
  }
  return pl;
}

}  // namespace

void b_automaton::C_put(std::ostream& source, std::ostream& header, int level, const String& name)
{
  (void)level;
  const String M = module_identifier(name);
  const String P = M + "_";
  const String A = M + "_def_node";
  if (!c_names_accepted(*this, M)) return;

  std::set<String> inputs(input_names, input_names + nb_inputs);
  std::set<String> outputs(output_names, output_names + nb_outputs);
  std::set<String> registers(state_var_names, state_var_names + nb_state_vars);

  // A register named like a parameter would be hidden by it inside both
  // functions; no renaming keeps the interface, so nothing is written.
  for (int i = 0; i < nb_state_vars; i++) {
    const String& r = state_var_names[i];
    if (outputs.count(r) || inputs.count(r)) {
      std::cerr << "C target not written: register " << r << " is also a primary "
                << (outputs.count(r) ? "output" : "input") << std::endl;
      return;
    }
  }

  std::list<String> output_list(output_names, output_names + nb_outputs);
  const String PL = c_parameter_list(*this, P);

  // Value of a signal as the automaton function reads it: an output is a
  // pointer parameter, so its value is read through the pointer.
  auto read_name = [&](const String& n) { return P + n + (outputs.count(n) ? "[0]" : ""); };

  // Next-state signals that are neither registers, their companions, nor
  // parameters are assigned by the equations but declared nowhere else.
  std::list<String> undeclared_next;
  {
    std::set<String> declared = registers;
    for (int i = 0; i < nb_state_vars; i++) declared.insert(state_var_names[i] + "next");
    declared.insert(inputs.begin(), inputs.end());
    declared.insert(outputs.begin(), outputs.end());
    for (int i = 0; i < nb_state_vars; i++) {
      const String& n = next_state_var_names[i];
      if (declared.insert(n).second) undeclared_next.push_back(n);
    }
  }

  if (nb_state_vars > 0) {
    source << "int " << P << state_var_names[0];
    for (int i = 1; i < nb_state_vars; i++) source << "," << '\n' << "    " << P << state_var_names[i];
    for (int i = 0; i < nb_state_vars; i++)
      source << "," << '\n' << "    " << P << state_var_names[i] << "next";
    for (const String& n : undeclared_next) source << "," << '\n' << "    " << P << n;
    source << ";" << '\n';
    source << '\n';
  }

  source << "void " << M << "_reset_automaton(" << PL << ")" << '\n';
  source << "{" << '\n';
  for (int i = 0; i < nb_state_vars; i++)
    source << "  " << P << state_var_names[i] << "= " << (initial_values[i] == 1 ? "!0" : "0") << ";"
           << '\n';
  source << "}" << '\n';
  source << '\n';

  source << "void " << M << "_automaton(" << PL << ")" << '\n';
  source << "{" << '\n';
  if (nb_locals > 0) {
    String line = "  int " + P + local_names[0];
    for (int i = 1; i < nb_locals; i++) {
      line += ", ";
      line += P;
      line += local_names[i];
      write_text_when_large(source, line);
    }
    source << line << ";" << '\n';
    source << '\n';
  }
  bddpp_manager* manager = manager_associe();
  source << "  int " << A << "[" << (manager ? manager->Bdd_total_size() : 0) << "];" << '\n';
  if (nb_equ_def() > 0) {
    source << "  /* internal definitions */" << '\n';
    if (manager && nb_outputs > 0) {
      manager->rename.assign(manager->var_names.begin(), manager->var_names.begin() + manager->nb_vars);
      for (int32_t id = 0; id < manager->nb_vars; id++)
        if (outputs.count(manager->var_names[id])) manager->rename[id] += "[0]";
    }
    wood->Put_c(source, A, output_list, P, "");
    if (manager) manager->Forget_rename();
    source << '\n';
  }
  if (nb_state_vars > 0) {
    source << "  /* internal transitions */" << '\n';
    // Plain copies in register order would let a register read another
    // register already loaded in this step (shift registers, rings); then
    // every value goes through the companions first.
    bool reads_loaded = false;
    {
      std::unordered_map<std::string_view, int> register_at;  // registers are distinct
      for (int k = 0; k < nb_state_vars; k++) register_at.emplace(state_var_names[k], k);
      for (int j = 0; j < nb_state_vars && !reads_loaded; j++) {
        auto k = register_at.find(next_state_var_names[j]);
        if (k != register_at.end() && k->second < j) reads_loaded = true;
      }
    }
    if (!reads_loaded) {
      for (int i = 0; i < nb_state_vars; i++)
        source << "  " << P << state_var_names[i] << "= " << read_name(next_state_var_names[i]) << ";"
               << '\n';
    } else {
      for (int i = 0; i < nb_state_vars; i++)
        if (next_state_var_names[i] != state_var_names[i] + "next")
          source << "  " << P << state_var_names[i] << "next= " << read_name(next_state_var_names[i])
                 << ";" << '\n';
      // A companion that is an output is the output's pointer parameter.
      for (int i = 0; i < nb_state_vars; i++)
        source << "  " << P << state_var_names[i] << "= " << read_name(state_var_names[i] + "next") << ";"
               << '\n';
    }
    source << '\n';
  }
  source << "}" << '\n';
  source << '\n';

  header << "extern void " << M << "_reset_automaton(" << PL << ");" << '\n';
  header << '\n';
  header << "extern void " << M << "_automaton(" << PL << ");" << '\n';
  header << '\n';
}

namespace {

// The text of one equation, as put_c writes it, appended to text; whether its
// left member is an output is told by the caller.
void put_c_equation(Bddexpression& e, String& text, const String& node_array, bool is_output,
                    const String& prefix, const String& suffix)
{
  static const String or_op = " || ", and_op = " && ", not_open = "!", none = "", false_const = "0",
                      terminator = ";";
  bddpp_manager* m = e.wood->manager;
  // The name first (it ends the run if the left member is no variable), then
  // the node lines, then the assignment.
  String spare;
  const String& name = m->Name_ref_by_bdd(e.bdd_var, spare);
  const bool single = m->Bdd_is_var(e.bdd_exp);
  if (!single)
    m->Append_node_for_eval(text, or_op, and_op, not_open, none, prefix, suffix, false_const, terminator,
                            node_array, e.bdd_exp.node());
  text += is_output ? "  *" : "   ";
  text += prefix;
  text += name;
  text += suffix;
  if (single) {
    text += "= ";
    text += prefix;
    text += m->display_name(e.bdd_exp.root->var_id);
    text += suffix;
    text += ';';
  } else {
    text += e.bdd_exp.link_type() == 1 ? "= " : "= !";
    text += node_array;
    text += '[';
    text += std::to_string(e.bdd_exp.node()->number);
    text += "];";
  }
}

bool c_equation_written(const Bddexpression* e)
{
  return e->wood && e->wood->manager && e->bdd_var.manager && e->bdd_var.root && e->bdd_exp.manager &&
         e->bdd_exp.root;
}

}  // namespace

void Bddexpressionwood::Put_c(std::ostream& out, const String& node_array, std::list<String>& outputs,
                              const String& prefix, const String& suffix)
{
  if (!manager) return;
  manager->Bdd_global_clear_marks();
  // The outputs once in a hash set, rather than the list searched per equation.
  std::unordered_set<std::string_view> output_set(outputs.begin(), outputs.end());
  String text;
  for (long i : evaluation_order()) {
    if (i < 0 || i >= nb_bdd_vars || !exp_table[i]) continue;
    Bddexpression* e = exp_table[i];
    if (c_equation_written(e)) {
      String spare;
      const bool is_output = output_set.count(manager->Name_ref_by_bdd(e->bdd_var, spare)) != 0;
      put_c_equation(*e, text, node_array, is_output, prefix, suffix);
    }
    text += '\n';
    write_text_when_large(out, text);
  }
  write_text(out, text);
}

void Bddexpression::put_c(std::ostream& out, const String& node_array, std::list<String>& outputs,
                          const String& prefix, const String& suffix)
{
  if (!c_equation_written(this)) return;
  String text;
  put_c_equation(*this, text, node_array, item_in(wood->manager->Name_var_by_bdd(bdd_var), outputs), prefix,
                 suffix);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
