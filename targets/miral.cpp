// MIRAL target: one module describing the automaton as a Mealy machine, its
// registers with their initial and next values, then the equations.
#include <list>

#include "automaton/b_automaton.h"
#include "targets/module_name.h"
#include "targets/name_rules.h"

void b_automaton::MI_put(std::ostream& out, int level, const String& name)
{
  if (!miral_names_accepted(*this, module_last_component(name))) return;
  out << "module " << module_last_component(name) << ":" << '\n';
  if (nb_inputs > 0) {
    out << "Input: " << input_names[0];
    for (int i = 1; i < nb_inputs; i++) out << ", " << input_names[i];
    out << ";" << '\n';
  }
  if (nb_outputs > 0) {
    out << "Output: " << output_names[0];
    for (int k = 1; k < nb_outputs; k++) out << ", " << output_names[k];
    out << ";" << '\n';
  }
  out << '\n';

  // The locals as the automaton lists them (no copy), on one line built whole.
  const bool has_locals = nb_locals > 0;
  if (has_locals) {
    String line;
    for (int l = 0; l < nb_locals; l++) {
      line += l == 0 ? "local " : ", ";
      line += local_names[l];
      write_text_when_large(out, line);
    }
    out << line;
    out << '\n';
    out << "{" << '\n';
  } else
    out << '\n';
  out << "Mealy Machine" << '\n';
  out << '\n';

  if (nb_state_vars > 0) {
    out << "Register: " << '\n';
    for (int r = 0; r < nb_state_vars; r++)
      out << state_var_names[r] << " : " << (initial_values[r] == 1 ? "1" : "0") << " : " << next_state_var_names[r]
          << (r + 1 < nb_state_vars ? "," : ";") << '\n';
    out << '\n';
  }
  if (nb_equ_def() > 0) {
    wood->Put_basic_doc(out, level);
    out << '\n';
  }
  if (has_locals) out << "}" << '\n';
  out << "end" << '\n';
  out << '\n';
}
