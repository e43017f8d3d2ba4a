// C# target: one class holding the automaton's inputs, outputs and
// registers, with React() computing a step and Next() loading the registers.
#include <iostream>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "automaton/b_automaton.h"
#include "targets/name_rules.h"

namespace {

String module_identifier(const String& name)
{
  String::size_type slash = name.rfind('/');
  return slash == String::npos ? name : name.substr(slash + 1);
}

// How React() spells every signal: input and output fields as they are,
// register fields with the prefix, a next-state value in the "next"
// companion of its register, a local as a local variable of React().
class csharp_names
{
public:
  std::map<String, String> spelling;
  std::list<String> local_declarations;  // spellings of the locals, in local order

  csharp_names(const b_automaton& a, const String& prefix)
  {
    std::set<String> used;
    for (int i = 0; i < a.nb_inputs; i++) {
      used.insert(a.input_names[i]);
      used.insert("P_" + a.input_names[i]);
    }
    for (int k = 0; k < a.nb_outputs; k++) {
      used.insert(a.output_names[k]);
      used.insert("GS_" + a.output_names[k]);
    }
    for (int j = 0; j < a.nb_state_vars; j++) {
      used.insert(prefix + a.state_var_names[j]);
      used.insert(prefix + a.state_var_names[j] + "next");
    }

    for (int k = 0; k < a.nb_outputs; k++) spelling[a.output_names[k]] = a.output_names[k];
    for (int i = 0; i < a.nb_inputs; i++) spelling[a.input_names[i]] = a.input_names[i];
    // A register that is also an output is read from its register field.
    for (int j = 0; j < a.nb_state_vars; j++) spelling[a.state_var_names[j]] = prefix + a.state_var_names[j];
    // A next-state value lives in its register's companion; when several
    // registers share it, in the companion that bears its name, else the first.
    // The last register whose companion bears the name, found in one pass:
    // j below is always the first register loaded from n, so every k that
    // loads from n counts.
    std::unordered_map<std::string_view, int> named_companion;
    for (int k = 0; k < a.nb_state_vars; k++) {
      const String& n = a.next_state_var_names[k];
      const String& r = a.state_var_names[k];
      if (n.size() == r.size() + 4 && n.compare(0, r.size(), r) == 0 && n.compare(r.size(), 4, "next") == 0)
        named_companion[n] = k;
    }
    for (int j = 0; j < a.nb_state_vars; j++) {
      const String& n = a.next_state_var_names[j];
      if (spelling.count(n)) continue;
      auto named = named_companion.find(n);
      int owner = named == named_companion.end() ? j : named->second;
      spelling[n] = prefix + a.state_var_names[owner] + "next";
    }
    // Locals must not hide a field of the class.
    for (int l = 0; l < a.nb_locals; l++) {
      String s = prefix + a.local_names[l];
      while (used.count(s)) s += "_";
      used.insert(s);
      spelling[a.local_names[l]] = s;
      local_declarations.push_back(s);
    }
  }

  const String& of(const String& name)
  {
    auto found = spelling.find(name);
    if (found == spelling.end()) found = spelling.emplace(name, name).first;
    return found->second;
  }

};

// The equations in evaluation order, one node line per new BDD node, as C#.
void put_csharp_equations(std::ostream& out, Bddexpressionwood* wood, const String& node_array)
{
  bddpp_manager* m = wood ? wood->manager : nullptr;
  if (!m) return;
  m->Bdd_global_clear_marks();
  for (long i : wood->earliest_sort()) {
    if (i < 0 || i >= wood->nb_bdd_vars) continue;
    Bddexpression* e = wood->exp_table[i];
    if (!e) continue;
    if (e->bdd_var.manager && e->bdd_var.root && e->bdd_exp.manager && e->bdd_exp.root) {
      const String target = "   " + m->display_name(e->bdd_var.root->var_id);
      if (m->Bdd_is_var(e->bdd_exp)) {
        out << target << "= " << m->display_name(e->bdd_exp.root->var_id) << ";";
      } else {
        m->Print_node_for_eval(" || ", " && ", "!", "", "", "", "false", ";", node_array, out,
                               e->bdd_exp.node());
        out << target << (e->bdd_exp.link_type() == 1 ? "= " : "= !") << node_array << "["
            << e->bdd_exp.node()->number << "];";
      }
    }
    out << std::endl;
  }
}

}  // namespace

void b_automaton::CSHARP_put(std::ostream& out, int level, const String& name)
{
  (void)level;
  const String M = module_identifier(name);
  const String P = M + "_";
  const String A = M + "_def_node";
  const String D = "//" + String(77, '.');
  if (!csharp_names_accepted(*this, M)) return;

  std::set<String> inputs(input_names, input_names + nb_inputs);
  std::set<String> outputs(output_names, output_names + nb_outputs);
  // An input field and a register field would both stand for one signal.
  for (int i = 0; i < nb_state_vars; i++) {
    if (inputs.count(state_var_names[i])) {
      std::cerr << "C# target not written: register " << state_var_names[i] << " is also a primary input"
                << std::endl;
      return;
    }
  }

  out << D << std::endl;
  out << "// Libraries :" << std::endl;
  out << D << std::endl;
  out << std::endl;
  out << " using System; " << std::endl;
  out << D << std::endl;
  out << "// Class :" << std::endl;
  out << D << std::endl;
  out << std::endl;
  out << " public class " << M << std::endl;
  out << " {" << std::endl;
  out << D << std::endl;
  out << "// private attributs:" << std::endl;
  out << D << std::endl;
  out << std::endl;
  out << "// private input variables :" << std::endl;
  out << std::endl;
  if (nb_inputs > 0) {
    for (int i = 0; i < nb_inputs; i++) out << "private bool " << input_names[i] << ";" << std::endl;
    out << std::endl;
  } else {
    out << "// No inputs ..." << std::endl;
  }
  out << std::endl;
  out << std::endl;
  out << "// get & set methods for inputs from the FSM inputs :" << std::endl;
  out << std::endl;
  for (int i = 0; i < nb_inputs; i++) {
    const String& x = input_names[i];
    out << " public bool P_" << x << std::endl;
    out << " {" << std::endl;
    out << std::endl;
    out << "   get {" << std::endl;
    out << "   return " << x << ";" << std::endl;
    out << std::endl;
    out << "      }" << std::endl;
    out << std::endl;
    out << "   set {" << std::endl;
    out << "     if (value != " << x << "){" << std::endl;
    out << "        " << x << " = value;" << std::endl;
    out << std::endl;
    out << "      }" << std::endl;
    out << "    }" << std::endl;
    out << "  }" << std::endl;
    out << std::endl;
  }
  out << std::endl;
  out << std::endl;
  out << "// private output variables :" << std::endl;
  if (nb_outputs > 0) {
    for (int k = 0; k < nb_outputs; k++) out << "private bool " << output_names[k] << ";" << std::endl;
    out << std::endl;
  } else {
    out << "// No output ..." << std::endl;
  }
  out << std::endl;
  out << std::endl;
  out << "// private registers variables :" << std::endl;
  out << std::endl;
  if (nb_state_vars > 0) {
    out << "private bool " << P << state_var_names[0];
    for (int i = 1; i < nb_state_vars; i++) out << "," << std::endl << "   " << P << state_var_names[i];
    for (int i = 0; i < nb_state_vars; i++)
      out << "," << std::endl << "   " << P << state_var_names[i] << "next";
    out << ";" << std::endl;
    out << std::endl;
  }
  out << std::endl;
  out << std::endl;
  out << D << std::endl;
  out << "//The constructor :" << std::endl;
  out << D << std::endl;
  out << std::endl;
  out << "public " << M << "()" << std::endl;
  out << "{" << std::endl;
  out << std::endl;
  out << "  Reset_Automaton();" << std::endl;
  out << std::endl;
  out << "}" << std::endl;
  out << std::endl;
  out << D << std::endl;
  out << "//The methods :" << std::endl;
  out << D << std::endl;
  out << std::endl;
  out << "// get & set methods for outputs from the FSM inputs :" << std::endl;
  out << std::endl;
  for (int k = 0; k < nb_outputs; k++) {
    const String& o = output_names[k];
    out << " public bool GS_" << o << std::endl;
    out << " {" << std::endl;
    out << std::endl;
    out << "   get {" << std::endl;
    out << "   return " << o << ";" << std::endl;
    out << std::endl;
    out << "      }" << std::endl;
    out << std::endl;
    out << "   set {" << std::endl;
    out << "     if (value !=  " << o << "){" << std::endl;
    out << "       " << o << " = value;" << std::endl;
    out << std::endl;
    out << "      }" << std::endl;
    out << "    }" << std::endl;
    out << "  }" << std::endl;
    out << std::endl;
  }
  out << std::endl;
  out << std::endl;
  out << "// Initialisation of the automaton:" << std::endl;
  out << std::endl;
  out << " private void Reset_Automaton()" << std::endl;
  out << " {" << std::endl;
  out << std::endl;
  out << "  Reset_Inputs();" << std::endl;
  out << "  Reset_Outputs();" << std::endl;
  out << "  Reset_Registers();" << std::endl;
  out << std::endl;
  out << " }" << std::endl;
  out << std::endl;
  out << "// Initialisation methods of the automaton boolean inputs:" << std::endl;
  out << std::endl;
  out << " private void Reset_Inputs()" << std::endl;
  out << " {" << std::endl;
  out << std::endl;
  for (int i = 0; i < nb_inputs; i++) {
    out << "   " << input_names[i] << " = false;" << std::endl;
    out << std::endl;
  }
  out << " }" << std::endl;
  out << std::endl;
  out << "// Initialisation methods of the automaton boolean outputs:" << std::endl;
  out << std::endl;
  out << " private void Reset_Outputs()" << std::endl;
  out << " {" << std::endl;
  out << std::endl;
  for (int k = 0; k < nb_outputs; k++) {
    out << "   " << output_names[k] << " = false;" << std::endl;
    out << std::endl;
  }
  out << " }" << std::endl;
  out << std::endl;
  out << "// Initialisation methods of the automaton boolean registers:" << std::endl;
  out << std::endl;
  out << " private void Reset_Registers()" << std::endl;
  out << " {" << std::endl;
  out << std::endl;
  for (int i = 0; i < nb_state_vars; i++) {
    out << "  " << P << state_var_names[i] << " = " << (initial_values[i] == 1 ? "!false" : "false") << ";"
        << std::endl;
    out << std::endl;
  }
  out << " }" << std::endl;
  out << std::endl;
  out << "// FSM Transition methods:" << std::endl;
  out << std::endl;
  out << "public void Automaton()" << std::endl;
  out << " {" << std::endl;
  out << std::endl;
  out << "  React();" << std::endl;
  out << "  Next();" << std::endl;
  out << "  Reset_Inputs();" << std::endl;
  out << std::endl;
  out << " }" << std::endl;
  out << std::endl;
  out << "// Next state method computing:" << std::endl;
  out << std::endl;
  out << "private void  React()" << std::endl;
  out << " {" << std::endl;
  out << std::endl;

  // React(): locals, node array, equations, then every companion that the
  // equations did not fill and every output that is a register.
  csharp_names names(*this, P);
  bddpp_manager* manager = manager_associe();
  if (!names.local_declarations.empty()) {
    out << "  bool ";
    bool first = true;
    for (const String& l : names.local_declarations) {
      out << (first ? "" : ", ") << l << " = false";
      first = false;
    }
    out << ";" << std::endl;
    out << std::endl;
  }
  out << "  bool[] " << A << " = new bool[" << (manager ? manager->Bdd_total_size() : 0) << "];" << std::endl;
  if (nb_equ_def() > 0) {
    out << "// internal definitions " << std::endl;
    if (manager) {
      manager->rename.resize(manager->nb_vars);
      for (int32_t id = 0; id < manager->nb_vars; id++) manager->rename[id] = names.of(manager->var_names[id]);
    }
    put_csharp_equations(out, wood, A);
    if (manager) manager->rename.clear();
    out << std::endl;
  }
  bool copies = false;
  for (int i = 0; i < nb_state_vars; i++) {
    const String companion = P + state_var_names[i] + "next";
    const String& value = names.of(next_state_var_names[i]);
    if (value != companion) {
      out << "  " << companion << " = " << value << ";" << std::endl;
      copies = true;
    }
  }
  for (int k = 0; k < nb_outputs; k++) {
    const String& o = output_names[k];
    if (names.of(o) != o) {
      out << "  " << o << " = " << names.of(o) << ";" << std::endl;
      copies = true;
    }
  }
  if (copies) out << std::endl;

  out << " }" << std::endl;
  out << std::endl;
  out << "// Changing method X=Xnext" << std::endl;
  out << std::endl;
  out << "private void Next()" << std::endl;
  out << " {" << std::endl;
  out << std::endl;
  for (int i = 0; i < nb_state_vars; i++)
    out << "  " << P << state_var_names[i] << " = " << P << state_var_names[i] << "next;" << std::endl;
  if (nb_state_vars > 0) out << std::endl;
  out << " }" << std::endl;
  out << std::endl;
  out << "}" << std::endl;
}
