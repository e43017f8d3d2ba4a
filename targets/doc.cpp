// Plain-text documentation (".doc") and the basic equation writer that the
// LUSTRE and MIRAL writers share.
#include "automaton/b_automaton.h"
#include "targets/writer_kit.h"

namespace {

// One plain-text documentation file being written; the module is named as
// the base name was given.
struct doc_writer
{
  b_automaton& a;
  std::ostream& out;
  const int level;

  void interface(const String& name);
  void registers();
  void equations();
};

void doc_writer::interface(const String& name)
{
  out << "module: " << name << "\n\n";
  if (a.nb_inputs > 0) {
    out << "Entree(s) booleenne(s): ";
    write_names(out, names_of{a.input_names, a.nb_inputs}, ", ");
    out << '\n';
  } else
    out << "Aucune Entree ...\n";
  out << '\n';
  if (a.nb_outputs > 0) {
    out << "Sortie(s) booleenne(s): ";
    write_names(out, names_of{a.output_names, a.nb_outputs}, ", ");
    out << '\n';
  } else
    out << "Aucune Sortie ...\n";
  out << '\n';
}

void doc_writer::registers()
{
  out << "Registre(s):\n";
  for (int i = 0; i < a.nb_state_vars; i++)
    out << " - " << a.state_var_names[i] << " valeur initiale: "
        << initial_word(a.initial_values[i], "true", "false", "???")
        << ", prochaine valeur: " << a.next_state_var_names[i] << '\n';
  out << '\n';
}

void doc_writer::equations()
{
  if (a.nb_equ_def() == 0) return;
  out << "Equation(s):\n";
  a.wood->Put_basic_doc(out, level);
  out << '\n';
}

}  // namespace

void b_automaton::DOC_put(std::ostream& out, int level, const String& name)
{
  doc_writer file{*this, out, level};
  file.interface(name);
  file.registers();
  file.equations();
  out << "fin de la documentation ...\n\n";
}

void Bddexpressionwood::Put_basic_doc(std::ostream& out, int level)
{
  write_equations(out, *this, [&](Bddexpression& e, String& text) {
    e.append_basic_doc(text, level);
    text += ";\n";
  });
}

void Bddexpression::put_basic_doc(std::ostream& out, int level)
{
  String text;
  append_basic_doc(text, level);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Bddexpression::append_basic_doc(String& text, int level)
{
  if (!equation_complete(*this)) return;
  bddpp_manager* m = wood->manager;
  const int32_t id = bdd_var.root->var_id;
  // A target that respells names (the spelling in force) gets its own
  // spelling on the left too.
  if (id >= 0 && id < m->nb_vars) {
    text += display_name(m, id);
  } else {
    String left = m->Name_var_by_bdd(bdd_var);
    if (m->spelling && id >= 0) left = display_name(m, id);
    text += left;
  }
  text += " = ";
  m->append_sop(text, " or ", " and ", "not ", "", bdd_exp, level);
}
