// ESTEREL target: one module; each register is a branch running my_pre on its
// next-state signal, in parallel with one loop that every tick emits each
// equation's signal when its condition holds.
#include <functional>
#include <unordered_set>
#include <vector>

#include "automaton/b_automaton.h"
#include "targets/naming.h"
#include "targets/node_renderers.h"
#include "targets/writer_kit.h"

namespace {

const std::unordered_set<String> esterel_keywords = {
    "abort",    "and",     "await",     "call",     "case",      "catch",  "constant", "copymodule", "do",
    "dot",      "each",    "else",      "elsif",    "emit",      "end",    "every",    "exec",       "exit",
    "finalize", "function", "halt",     "handle",   "if",        "immediate", "in",    "input",      "inputoutput",
    "loop",     "module",  "not",       "nothing",  "or",        "output", "pause",    "positive",   "pre",
    "present",  "procedure", "relation", "repeat",  "return",    "run",    "sensor",   "signal",     "suspend",
    "sustain",  "task",    "then",      "tick",     "timeout",   "times",  "trap",     "type",       "upto",
    "var",      "watching", "weak",     "when",     "with"};

naming_rules esterel_rules()
{
  naming_rules rules;
  rules.keywords = &esterel_keywords;
  return rules;
}

// The text put_esterel writes, appended to text.
void append_esterel(Bddexpression& e, String& text, int level, const signal_spelling& sp)
{
  if (!equation_complete(e)) return;
  bddpp_manager* m = e.wood->manager;
  text += "  present [";
  append_esterel_sop(*m, text, e.bdd_exp, level);
  text += "] then\n    emit ";
  String spare;
  text += sp(m->name_ref_by_bdd(e.bdd_var, spare));
  text += "\n  end present";
}

// The equations in evaluation order, as Put_esterel writes them.
void put_esterel_equations(std::ostream& out, Bddexpressionwood& wood, int level, const signal_spelling& sp)
{
  bool first = true;
  write_equations(out, wood, [&](Bddexpression& e, String& text) {
    if (!first) text += "  ||\n";
    first = false;
    append_esterel(e, text, level, sp);
    text += '\n';
  });
}

// One ESTEREL module being written.
struct esterel_writer
{
  b_automaton& a;
  std::ostream& out;
  const int level;
  const String module;
  const signal_spelling& sp;
  bool any_signal = false;

  void interface();
  void local_signals();
  void register_branches();
  void equation_loop();
  void end();
};

void esterel_writer::interface()
{
  out << "module " << module << ":\n";
  if (a.nb_inputs > 0) {
    out << "input ";
    write_names(out, names_of{a.input_names, a.nb_inputs}, ", \n       ", sp);
    out << ";\n";
  } else
    out << '\n';
  if (a.nb_outputs > 0) {
    out << "output ";
    write_names(out, names_of{a.output_names, a.nb_outputs}, ", \n        ", sp);
    out << ";\n";
  } else
    out << '\n';
  out << '\n';
}

// Registers, next-state signals and locals, each once; a port declared again
// as a local signal would hide the port from the body.
void esterel_writer::local_signals()
{
  const std::vector<std::reference_wrapper<const String>> signals =
      names_besides_ports(a, {{a.state_var_names, a.nb_state_vars},
                              {a.next_state_var_names, a.nb_state_vars},
                              {a.local_names, a.nb_locals}});
  any_signal = !signals.empty();
  if (!any_signal) return;
  String line = "signal ";
  write_names(out, line, signals, ", ", sp);
  out << line << " in\n\n";
}

void esterel_writer::register_branches()
{
  for (int r = 0; r < a.nb_state_vars; r++) {
    out << "  [\n";
    if (a.initial_values[r] == 1) out << "    emit " << sp(a.state_var_names[r]) << ";\n";
    out << "    run my_pre [signal " << sp(a.next_state_var_names[r]) << " / S,   " << sp(a.state_var_names[r])
        << " / preS]\n";
    out << "  ]\n  ||\n";
  }
  out << '\n';
}

void esterel_writer::equation_loop()
{
  out << "  loop\n    [\n";
  if (a.nb_equ_def() > 0) {
    respelling spelled(a.wood->manager, sp.by_variable(a.wood->manager));
    put_esterel_equations(out, *a.wood, level, sp);
  }
  else
    out << "  nothing\n";  // the loop still closes the parallel branches
  out << "\n    ]\n  each tick\n\n";
}

void esterel_writer::end()
{
  if (any_signal) out << "end signal\n";
  out << "end module\n\n";
}

}  // namespace

void b_automaton::ESTEREL_put(std::ostream& out, int level, const String& name)
{
  // The registers run the module my_pre, which the user supplies. A "%" line
  // comment ends at the line's end whatever the name holds.
  const String module = module_name(name);
  naming_rules module_rules = esterel_rules();
  module_rules.added.insert("my_pre");
  const String spelled_module = spelled(spell_names(module_rules, {module}), module);
  const signal_spelling sp(spell_names(esterel_rules(), signal_names(*this)));
  write_renamings(out, module, spelled_module, sp.renamed(), "%");
  esterel_writer file{*this, out, level, spelled_module, sp};
  file.interface();
  file.local_signals();
  file.register_branches();
  file.equation_loop();
  file.end();
}

void Bddexpressionwood::Put_esterel(std::ostream& out, int level) { put_esterel_equations(out, *this, level, signal_spelling()); }

void Bddexpression::put_esterel(std::ostream& out, int level)
{
  String text;
  append_esterel(*this, text, level, signal_spelling());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
