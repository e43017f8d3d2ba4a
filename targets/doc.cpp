// Plain-text documentation (".doc") and the basic equation writer that the
// LUSTRE and MIRAL writers share.
#include "automaton/b_automaton.h"

namespace {

const char* initial_value_word(int v)
{
  if (v == 1) return "true";
  if (v == 0) return "false";
  return "???";
}

}  // namespace

void b_automaton::DOC_put(std::ostream& out, int level, const String& name)
{
  out << "module: " << name << '\n';
  out << '\n';
  if (nb_inputs > 0) {
    out << "Entree(s) booleenne(s): " << input_names[0];
    for (int j = 1; j < nb_inputs; j++) out << ", " << input_names[j];
    out << '\n';
  } else
    out << "Aucune Entree ..." << '\n';
  out << '\n';
  if (nb_outputs > 0) {
    out << "Sortie(s) booleenne(s): " << output_names[0];
    for (int k = 1; k < nb_outputs; k++) out << ", " << output_names[k];
    out << '\n';
  } else
    out << "Aucune Sortie ..." << '\n';
  out << '\n';
  out << "Registre(s):" << '\n';
  for (int i = 0; i < nb_state_vars; i++)
    out << " - " << state_var_names[i] << " " << "valeur initiale: " << initial_value_word(initial_values[i])
        << ", prochaine valeur: " << next_state_var_names[i] << '\n';
  out << '\n';
  if (nb_equ_def() > 0) {
    out << "Equation(s):" << '\n';
    wood->Put_basic_doc(out, level);
    out << '\n';
  }
  out << "fin de la documentation ..." << '\n';
  out << '\n';
}

void Bddexpressionwood::Put_basic_doc(std::ostream& out, int level)
{
  String text;
  for (long i : evaluation_order()) {
    Bddexpression* e = exp_table[i];
    if (e == nullptr) continue;
    e->append_basic_doc(text, level);
    text += ";\n";
    write_text_when_large(out, text);
  }
  write_text(out, text);
}

void Bddexpression::put_basic_doc(std::ostream& out, int level)
{
  String text;
  append_basic_doc(text, level);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Bddexpression::append_basic_doc(String& text, int level)
{
  if (wood == nullptr || wood->manager == nullptr) return;
  if (!bdd_var.manager || !bdd_var.root || !bdd_exp.manager || !bdd_exp.root) return;
  bddpp_manager* m = wood->manager;
  const int32_t id = bdd_var.root->var_id;
  // A target that respells names (the manager's rename table) gets its own
  // spelling on the left too.
  if (id >= 0 && id < m->nb_vars) {
    text += m->display_name(id);
  } else {
    String left = m->Name_var_by_bdd(bdd_var);
    if (!m->rename.empty() && id >= 0) left = m->display_name(id);
    text += left;
  }
  text += " = ";
  m->Append_sop(text, " or ", " and ", "not ", "", bdd_exp, level);
}
