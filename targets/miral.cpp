// MIRAL target: one module describing the automaton as a Mealy machine, its
// registers with their initial and next values, then the equations.
#include "automaton/b_automaton.h"
#include <unordered_set>

#include "targets/naming.h"
#include "targets/writer_kit.h"

namespace {

// The words of the MIRAL module itself: a name spelled like one of them
// would make the module read otherwise.
const std::unordered_set<String> miral_words = {"module", "Input",    "Output", "local", "Mealy", "Machine",
                                                "Register", "end",    "and",    "or",    "not"};

naming_rules miral_rules()
{
  naming_rules rules;
  rules.keywords = &miral_words;
  // MIRAL files have always carried the reader's names as they are, "@"
  // and a leading "_" included.
  rules.leading_underscore = true;
  rules.at_sign = true;
  return rules;
}

// One MIRAL module being written.
struct miral_writer
{
  b_automaton& a;
  std::ostream& out;
  const int level;
  const String module;
  const signal_spelling& sp;

  void interface();
  void locals_open();
  void registers();
  void equations();
  void end();
};

void miral_writer::interface()
{
  out << "module " << module << ":\n";
  if (a.nb_inputs > 0) {
    out << "Input: ";
    write_names(out, names_of{a.input_names, a.nb_inputs}, ", ", sp);
    out << ";\n";
  }
  if (a.nb_outputs > 0) {
    out << "Output: ";
    write_names(out, names_of{a.output_names, a.nb_outputs}, ", ", sp);
    out << ";\n";
  }
  out << '\n';
}

// The locals open a block that end() closes.
void miral_writer::locals_open()
{
  if (a.nb_locals > 0) {
    out << "local ";
    write_names(out, names_of{a.local_names, a.nb_locals}, ", ", sp);
    out << "\n{\n";
  } else
    out << '\n';
  out << "Mealy Machine\n\n";
}

void miral_writer::registers()
{
  if (a.nb_state_vars == 0) return;
  out << "Register: \n";
  for (int r = 0; r < a.nb_state_vars; r++)
    out << sp(a.state_var_names[r]) << " : " << initial_word(a.initial_values[r], "1", "0") << " : "
        << sp(a.next_state_var_names[r]) << (r + 1 < a.nb_state_vars ? "," : ";") << '\n';
  out << '\n';
}

void miral_writer::equations()
{
  if (a.nb_equ_def() == 0) return;
  respelling spelled(a.wood->manager, sp.by_variable(a.wood->manager));
  a.wood->Put_basic_doc(out, level);
  out << '\n';
}

void miral_writer::end()
{
  if (a.nb_locals > 0) out << "}\n";
  out << "end\n\n";
}

}  // namespace

void b_automaton::MI_put(std::ostream& out, int level, const String& name)
{
  const String module = module_name(name);
  const String spelled_module = spelled(spell_names(miral_rules(), {module}), module);
  const signal_spelling sp(spell_names(miral_rules(), signal_names(*this)));
  write_renamings(out, module, spelled_module, sp.renamed(), "--");
  miral_writer file{*this, out, level, spelled_module, sp};
  file.interface();
  file.locals_open();
  file.registers();
  file.equations();
  file.end();
}
