// C# target: one class holding the automaton's inputs, outputs and
// registers, with React() computing a step and Next() loading the registers.
#include <deque>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "automaton/b_automaton.h"
#include "base/view_set.h"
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
  // Spellings by variable index (every signal is a variable); empty when
  // not given. While the equations are written, the manager reads them as its
  // rename table.
  std::vector<String> by_index;

  csharp_names(const b_automaton& a, const String& prefix)
      : manager(a.wood ? a.wood->manager : nullptr)
  {
    if (manager) by_index.resize(static_cast<size_t>(manager->nb_vars));
    // Names in use, as views of strings that stay put: the automaton's, the
    // composed ones kept in owned, the locals' spellings.
    view_set used(static_cast<size_t>(2 * a.nb_inputs + 2 * a.nb_outputs + 2 * a.nb_state_vars + a.nb_locals));
    auto compose = [&](String text) -> const String& {
      owned.push_back(std::move(text));
      return owned.back();
    };
    for (int i = 0; i < a.nb_inputs; i++) {
      used.insert(a.input_names[i]);
      used.insert(compose("P_" + a.input_names[i]));
    }
    for (int k = 0; k < a.nb_outputs; k++) {
      used.insert(a.output_names[k]);
      used.insert(compose("GS_" + a.output_names[k]));
    }
    std::vector<const String*> register_field(static_cast<size_t>(a.nb_state_vars));
    for (int j = 0; j < a.nb_state_vars; j++) {
      register_field[j] = &compose(prefix + a.state_var_names[j]);
      used.insert(*register_field[j]);
      used.insert(compose(prefix + a.state_var_names[j] + "next"));
    }

    for (int k = 0; k < a.nb_outputs; k++) spell(a.output_names[k], a.output_names[k]);
    for (int i = 0; i < a.nb_inputs; i++) spell(a.input_names[i], a.input_names[i]);
    // A register that is also an output is read from its register field.
    for (int j = 0; j < a.nb_state_vars; j++) spell(a.state_var_names[j], *register_field[j]);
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
      if (spelled(n)) continue;
      auto named = named_companion.find(n);
      int owner = named == named_companion.end() ? j : named->second;
      spell(n, prefix + a.state_var_names[owner] + "next");
    }
    // Locals must not hide a field of the class. A local's spelling is given
    // last and never changes after: the set may hold a view of it.
    for (int l = 0; l < a.nb_locals; l++) {
      String s = prefix + a.local_names[l];
      while (used.count(s)) s += "_";
      used.insert(spell(a.local_names[l], std::move(s)));
    }
  }

  // The spelling of a name; one never given is the name itself.
  const String& of(const String& name) const
  {
    const String* e = find(name);
    return e && !e->empty() ? *e : name;
  }

private:
  // A name without a variable, if any, has its spelling in others.
  bddpp_manager* manager;
  std::unordered_map<String, String> others;
  std::deque<String> owned;

  const String* find(const String& name) const
  {
    long index = manager ? manager->Index_var_by_name(name) : -1;
    if (index >= 0 && static_cast<size_t>(index) < by_index.size()) return &by_index[index];
    auto found = others.find(name);
    return found == others.end() ? nullptr : &found->second;
  }
  bool spelled(const String& name) const
  {
    const String* e = find(name);
    return e && !e->empty();
  }
  const String& spell(const String& name, String text)
  {
    long index = manager ? manager->Index_var_by_name(name) : -1;
    String& at = index >= 0 && static_cast<size_t>(index) < by_index.size() ? by_index[index] : others[name];
    at = std::move(text);
    return at;
  }
};

// The equations in evaluation order, one node line per new BDD node, as C#.
void put_csharp_equations(std::ostream& out, Bddexpressionwood* wood, const String& node_array)
{
  bddpp_manager* m = wood ? wood->manager : nullptr;
  if (!m) return;
  m->Bdd_global_clear_marks();
  static const String or_op = " || ", and_op = " && ", not_open = "!", none = "", false_const = "false",
                      terminator = ";";
  String line, text;
  for (long i : wood->evaluation_order()) {
    if (i < 0 || i >= wood->nb_bdd_vars) continue;
    Bddexpression* e = wood->exp_table[i];
    if (!e) continue;
    line.clear();
    if (e->bdd_var.manager && e->bdd_var.root && e->bdd_exp.manager && e->bdd_exp.root) {
      line = "   ";
      line += m->display_name(e->bdd_var.root->var_id);
      if (m->Bdd_is_var(e->bdd_exp)) {
        line += "= ";
        line += m->display_name(e->bdd_exp.root->var_id);
        line += ';';
      } else {
        m->Append_node_for_eval(text, or_op, and_op, not_open, none, none, none, false_const, terminator,
                                node_array, e->bdd_exp.node());
        line += e->bdd_exp.link_type() == 1 ? "= " : "= !";
        line += node_array;
        line += '[';
        line += std::to_string(e->bdd_exp.node()->number);
        line += "];";
      }
    }
    line += '\n';
    text += line;  // after the node lines
    write_text_when_large(out, text);
  }
  write_text(out, text);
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

  out << D << '\n';
  out << "// Libraries :" << '\n';
  out << D << '\n';
  out << '\n';
  out << " using System; " << '\n';
  out << D << '\n';
  out << "// Class :" << '\n';
  out << D << '\n';
  out << '\n';
  out << " public class " << M << '\n';
  out << " {" << '\n';
  out << D << '\n';
  out << "// private attributs:" << '\n';
  out << D << '\n';
  out << '\n';
  out << "// private input variables :" << '\n';
  out << '\n';
  if (nb_inputs > 0) {
    for (int i = 0; i < nb_inputs; i++) out << "private bool " << input_names[i] << ";" << '\n';
    out << '\n';
  } else {
    out << "// No inputs ..." << '\n';
  }
  out << '\n';
  out << '\n';
  out << "// get & set methods for inputs from the FSM inputs :" << '\n';
  out << '\n';
  for (int i = 0; i < nb_inputs; i++) {
    const String& x = input_names[i];
    out << " public bool P_" << x << '\n';
    out << " {" << '\n';
    out << '\n';
    out << "   get {" << '\n';
    out << "   return " << x << ";" << '\n';
    out << '\n';
    out << "      }" << '\n';
    out << '\n';
    out << "   set {" << '\n';
    out << "     if (value != " << x << "){" << '\n';
    out << "        " << x << " = value;" << '\n';
    out << '\n';
    out << "      }" << '\n';
    out << "    }" << '\n';
    out << "  }" << '\n';
    out << '\n';
  }
  out << '\n';
  out << '\n';
  out << "// private output variables :" << '\n';
  if (nb_outputs > 0) {
    for (int k = 0; k < nb_outputs; k++) out << "private bool " << output_names[k] << ";" << '\n';
    out << '\n';
  } else {
    out << "// No output ..." << '\n';
  }
  out << '\n';
  out << '\n';
  out << "// private registers variables :" << '\n';
  out << '\n';
  if (nb_state_vars > 0) {
    out << "private bool " << P << state_var_names[0];
    for (int i = 1; i < nb_state_vars; i++) out << "," << '\n' << "   " << P << state_var_names[i];
    for (int i = 0; i < nb_state_vars; i++)
      out << "," << '\n' << "   " << P << state_var_names[i] << "next";
    out << ";" << '\n';
    out << '\n';
  }
  out << '\n';
  out << '\n';
  out << D << '\n';
  out << "//The constructor :" << '\n';
  out << D << '\n';
  out << '\n';
  out << "public " << M << "()" << '\n';
  out << "{" << '\n';
  out << '\n';
  out << "  Reset_Automaton();" << '\n';
  out << '\n';
  out << "}" << '\n';
  out << '\n';
  out << D << '\n';
  out << "//The methods :" << '\n';
  out << D << '\n';
  out << '\n';
  out << "// get & set methods for outputs from the FSM inputs :" << '\n';
  out << '\n';
  for (int k = 0; k < nb_outputs; k++) {
    const String& o = output_names[k];
    out << " public bool GS_" << o << '\n';
    out << " {" << '\n';
    out << '\n';
    out << "   get {" << '\n';
    out << "   return " << o << ";" << '\n';
    out << '\n';
    out << "      }" << '\n';
    out << '\n';
    out << "   set {" << '\n';
    out << "     if (value !=  " << o << "){" << '\n';
    out << "       " << o << " = value;" << '\n';
    out << '\n';
    out << "      }" << '\n';
    out << "    }" << '\n';
    out << "  }" << '\n';
    out << '\n';
  }
  out << '\n';
  out << '\n';
  out << "// Initialisation of the automaton:" << '\n';
  out << '\n';
  out << " private void Reset_Automaton()" << '\n';
  out << " {" << '\n';
  out << '\n';
  out << "  Reset_Inputs();" << '\n';
  out << "  Reset_Outputs();" << '\n';
  out << "  Reset_Registers();" << '\n';
  out << '\n';
  out << " }" << '\n';
  out << '\n';
  out << "// Initialisation methods of the automaton boolean inputs:" << '\n';
  out << '\n';
  out << " private void Reset_Inputs()" << '\n';
  out << " {" << '\n';
  out << '\n';
  for (int i = 0; i < nb_inputs; i++) {
    out << "   " << input_names[i] << " = false;" << '\n';
    out << '\n';
  }
  out << " }" << '\n';
  out << '\n';
  out << "// Initialisation methods of the automaton boolean outputs:" << '\n';
  out << '\n';
  out << " private void Reset_Outputs()" << '\n';
  out << " {" << '\n';
  out << '\n';
  for (int k = 0; k < nb_outputs; k++) {
    out << "   " << output_names[k] << " = false;" << '\n';
    out << '\n';
  }
  out << " }" << '\n';
  out << '\n';
  out << "// Initialisation methods of the automaton boolean registers:" << '\n';
  out << '\n';
  out << " private void Reset_Registers()" << '\n';
  out << " {" << '\n';
  out << '\n';
  for (int i = 0; i < nb_state_vars; i++) {
    out << "  " << P << state_var_names[i] << " = " << (initial_values[i] == 1 ? "!false" : "false") << ";"
        << '\n';
    out << '\n';
  }
  out << " }" << '\n';
  out << '\n';
  out << "// FSM Transition methods:" << '\n';
  out << '\n';
  out << "public void Automaton()" << '\n';
  out << " {" << '\n';
  out << '\n';
  out << "  React();" << '\n';
  out << "  Next();" << '\n';
  out << "  Reset_Inputs();" << '\n';
  out << '\n';
  out << " }" << '\n';
  out << '\n';
  out << "// Next state method computing:" << '\n';
  out << '\n';
  out << "private void  React()" << '\n';
  out << " {" << '\n';
  out << '\n';

  // React(): locals, node array, equations, then every companion that the
  // equations did not fill and every output that is a register.
  csharp_names names(*this, P);
  bddpp_manager* manager = manager_associe();
  if (nb_locals > 0) {
    String line = "  bool ";
    for (int l = 0; l < nb_locals; l++) {
      line += l == 0 ? "" : ", ";
      line += names.of(local_names[l]);
      line += " = false";
      write_text_when_large(out, line);
    }
    out << line << ";" << '\n';
    out << '\n';
  }
  out << "  bool[] " << A << " = new bool[" << (manager ? manager->Bdd_total_size() : 0) << "];" << '\n';
  if (nb_equ_def() > 0) {
    out << "// internal definitions " << '\n';
    // The spellings are lent to the manager, not copied.
    if (manager) {
      for (int32_t id = 0; id < manager->nb_vars; id++)
        if (names.by_index[id].empty()) names.by_index[id] = manager->var_names[id];
      manager->rename.swap(names.by_index);
    }
    put_csharp_equations(out, wood, A);
    if (manager) {
      manager->rename.swap(names.by_index);
      manager->Forget_rename();
    }
    out << '\n';
  }
  bool copies = false;
  for (int i = 0; i < nb_state_vars; i++) {
    const String companion = P + state_var_names[i] + "next";
    const String& value = names.of(next_state_var_names[i]);
    if (value != companion) {
      out << "  " << companion << " = " << value << ";" << '\n';
      copies = true;
    }
  }
  for (int k = 0; k < nb_outputs; k++) {
    const String& o = output_names[k];
    if (names.of(o) != o) {
      out << "  " << o << " = " << names.of(o) << ";" << '\n';
      copies = true;
    }
  }
  if (copies) out << '\n';

  out << " }" << '\n';
  out << '\n';
  out << "// Changing method X=Xnext" << '\n';
  out << '\n';
  out << "private void Next()" << '\n';
  out << " {" << '\n';
  out << '\n';
  for (int i = 0; i < nb_state_vars; i++)
    out << "  " << P << state_var_names[i] << " = " << P << state_var_names[i] << "next;" << '\n';
  if (nb_state_vars > 0) out << '\n';
  out << " }" << '\n';
  out << '\n';
  out << "}" << '\n';
}
