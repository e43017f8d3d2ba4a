// ESTEREL target: one module; each register is a branch running my_pre on its
// next-state signal, in parallel with one loop that every tick emits each
// equation's signal when its condition holds.
#include <functional>
#include <list>
#include <set>
#include <string_view>
#include <vector>

#include "automaton/b_automaton.h"
#include "targets/module_name.h"
#include "targets/name_rules.h"

namespace {

// The text put_esterel writes, appended to text.
void append_esterel(Bddexpression& e, String& text, int level)
{
  if (e.wood == nullptr || e.wood->manager == nullptr) return;
  if (!e.bdd_var.manager || !e.bdd_var.root || !e.bdd_exp.manager || !e.bdd_exp.root) return;
  bddpp_manager* m = e.wood->manager;
  text += "  present [";
  m->Append_sop_ESTEREL(text, e.bdd_exp, level);
  text += "] then\n    emit ";
  String spare;
  text += m->Name_ref_by_bdd(e.bdd_var, spare);
  text += "\n  end present";
}

}  // namespace

void b_automaton::ESTEREL_put(std::ostream& out, int level, const String& name)
{
  if (!esterel_names_accepted(*this, module_last_component(name))) return;
  out << "module " << module_last_component(name) << ":" << '\n';
  if (nb_inputs > 0) {
    out << "input " << input_names[0];
    for (int i = 1; i < nb_inputs; i++) out << ", " << '\n' << "       " << input_names[i];
    out << ";" << '\n';
  } else
    out << '\n';
  if (nb_outputs > 0) {
    out << "output " << output_names[0];
    for (int k = 1; k < nb_outputs; k++) out << ", " << '\n' << "        " << output_names[k];
    out << ";" << '\n';
  } else
    out << '\n';
  out << '\n';

  // Registers, next-state signals and locals, each once; a port declared
  // again as a local signal would hide the port from the body.
  bool any_signal = false;
  {
    const std::vector<std::reference_wrapper<const String>> signals = names_besides_ports(
        *this, {{state_var_names, nb_state_vars}, {next_state_var_names, nb_state_vars}, {local_names, nb_locals}});
    any_signal = !signals.empty();
    String line;
    bool first = true;
    for (const String& s : signals) {
      line += first ? "signal " : ", ";
      line += s;
      first = false;
      write_text_when_large(out, line);
    }
    if (any_signal) {
      out << line;
      out << " in" << '\n';
      out << '\n';
    }
  }

  for (int r = 0; r < nb_state_vars; r++) {
    out << "  [" << '\n';
    if (initial_values[r] == 1) out << "    emit " << state_var_names[r] << ";" << '\n';
    out << "    run my_pre [signal " << next_state_var_names[r] << " / S, " << "  " << state_var_names[r]
        << " / preS]" << '\n';
    out << "  ]" << '\n';
    out << "  ||" << '\n';
  }
  out << '\n';
  out << "  loop" << '\n';
  out << "    [" << '\n';
  if (nb_equ_def() > 0)
    wood->Put_esterel(out, level);
  else
    out << "  nothing" << '\n';  // the loop still closes the parallel branches
  out << '\n';
  out << "    ]" << '\n';
  out << "  each tick" << '\n';
  out << '\n';
  if (any_signal) out << "end signal" << '\n';
  out << "end module" << '\n';
  out << '\n';
}

void Bddexpressionwood::Put_esterel(std::ostream& out, int level)
{
  bool first = true;
  String text;
  for (long i : evaluation_order()) {
    Bddexpression* e = exp_table[i];
    if (e == nullptr) continue;
    if (!first) text += "  ||\n";
    first = false;
    append_esterel(*e, text, level);
    text += '\n';
    write_text_when_large(out, text);
  }
  write_text(out, text);
}

void Bddexpression::put_esterel(std::ostream& out, int level)
{
  String text;
  append_esterel(*this, text, level);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
