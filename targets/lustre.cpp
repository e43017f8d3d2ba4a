// LUSTRE target: one node; registers are initialised delays of their
// next-state signals, every equation a boolean sum of products.
#include <functional>
#include <iostream>
#include <list>
#include <set>
#include <string_view>
#include <vector>
#include <sstream>

#include "automaton/b_automaton.h"
#include "targets/module_name.h"
#include "targets/name_rules.h"

namespace {

// The basic equation line of a constant reads 0 or 1, integers in LUSTRE:
// the line is respelled in place.
void lustre_equation(const Bddexpression* e, String& line)
{
  const bdd& f = e->bdd_exp;
  if (f.manager == nullptr || f.root == nullptr || f.root != f.manager->terminal || line.empty()) return;
  char last = line[line.size() - 1];
  if (last != '0' && last != '1') return;
  line.pop_back();
  line += f.link_type() == 1 ? "true" : "false";
}

}  // namespace

void b_automaton::LUSTRE_put(std::ostream& out, int level, const String& name)
{
  if (!lustre_names_accepted(*this, module_last_component(name))) return;
  out << "node " << module_last_component(name);
  if (nb_inputs > 0) {
    out << "(" << input_names[0];
    for (int i = 1; i < nb_inputs; i++) out << ", " << input_names[i];
    out << ": bool)" << '\n';
  } else
    out << "(useless : bool)" << '\n';
  if (nb_outputs > 0) {
    out << "     returns (" << output_names[0];
    for (int k = 1; k < nb_outputs; k++) out << ", " << output_names[k];
    out << ": bool);" << '\n';
    out << '\n';
  } else {
    out << '\n';
    out << '\n';
  }

  std::cerr << "nb_var locale detecte: " << nb_locals << std::endl;
  std::cout << "nb_var locale detecte: " << nb_locals << std::endl;

  // Locals, then registers, then the next-state signals that are not ports or
  // registers already: every name once, none that the head declares.
  {
    const std::vector<std::reference_wrapper<const String>> vars = names_besides_ports(
        *this, {{local_names, nb_locals}, {state_var_names, nb_state_vars}, {next_state_var_names, nb_state_vars}});
    if (!vars.empty()) {
      String line = "var ";
      bool first = true;
      for (const String& v : vars) {
        if (!first) line += ", ";
        line += v;
        first = false;
        write_text_when_large(out, line);
      }
      line += ": bool;\n";
      out << line;
    } else
      out << '\n';
  }

  out << "let" << '\n';
  for (int r = 0; r < nb_state_vars; r++)
    out << "  " << state_var_names[r] << "= " << (initial_values[r] == 1 ? "true" : "false") << "-> pre("
        << next_state_var_names[r] << ");" << '\n';
  out << '\n';
  if (nb_equ_def() > 0) {
    out << "  /* internal definitions */" << '\n';
    // The basic equation lines (Put_basic_doc), constants spelled as booleans.
    String text, line;
    for (long i : wood->evaluation_order()) {
      Bddexpression* e = wood->Exp_table()[i];
      if (e == nullptr) continue;
      line.clear();
      e->append_basic_doc(line, level);
      lustre_equation(e, line);
      text += line;
      text += ";\n";
      write_text_when_large(out, text);
    }
    write_text(out, text);
    out << '\n';
  }
  out << "tel" << '\n';
  out << '\n';
}
