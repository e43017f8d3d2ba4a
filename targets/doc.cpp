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
  out << "module: " << name << std::endl;
  out << std::endl;
  if (nb_inputs > 0) {
    out << "Entree(s) booleenne(s): " << input_names[0];
    for (int j = 1; j < nb_inputs; j++) out << ", " << input_names[j];
    out << std::endl;
  } else
    out << "Aucune Entree ..." << std::endl;
  out << std::endl;
  if (nb_outputs > 0) {
    out << "Sortie(s) booleenne(s): " << output_names[0];
    for (int k = 1; k < nb_outputs; k++) out << ", " << output_names[k];
    out << std::endl;
  } else
    out << "Aucune Sortie ..." << std::endl;
  out << std::endl;
  out << "Registre(s):" << std::endl;
  for (int i = 0; i < nb_state_vars; i++)
    out << " - " << state_var_names[i] << " " << "valeur initiale: " << initial_value_word(initial_values[i])
        << ", prochaine valeur: " << next_state_var_names[i] << std::endl;
  out << std::endl;
  if (nb_equ_def() > 0) {
    out << "Equation(s):" << std::endl;
    wood->Put_basic_doc(out, level);
    out << std::endl;
  }
  out << "fin de la documentation ..." << std::endl;
  out << std::endl;
}

void Bddexpressionwood::Put_basic_doc(std::ostream& out, int level)
{
  for (long i : earliest_sort()) {
    Bddexpression* e = exp_table[i];
    if (e == nullptr) continue;
    e->put_basic_doc(out, level);
    out << ";" << std::endl;
  }
}

void Bddexpression::put_basic_doc(std::ostream& out, int level)
{
  if (wood == nullptr || wood->manager == nullptr) return;
  if (!bdd_var.manager || !bdd_var.root || !bdd_exp.manager || !bdd_exp.root) return;
  bddpp_manager* m = wood->manager;
  String left = m->Name_var_by_bdd(bdd_var);
  // A target that respells names (the manager's rename table) gets its own
  // spelling on the left too.
  if (!m->rename.empty() && bdd_var.root->var_id >= 0) left = m->display_name(bdd_var.root->var_id);
  out << left << " = ";
  m->Print_sop(" or ", " and ", "not ", "", out, bdd_exp, level);
}
