// LUSTRE target: one node; registers are initialised delays of their
// next-state signals, every equation a boolean sum of products.
#include <functional>
#include <unordered_set>
#include <iostream>
#include <vector>

#include "automaton/b_automaton.h"
#include "base/process.h"
#include "targets/naming.h"
#include "targets/writer_kit.h"

namespace {

const std::unordered_set<String> lustre_keywords = {
    "and",  "assert", "bool",    "const", "current", "div",  "else", "enum",    "extern", "false", "fby",
    "function", "if", "include", "int",   "let",     "merge", "mod", "node",    "nor",    "not",   "of",
    "operator", "or", "package", "pre",   "real",    "returns", "step", "struct", "tel",  "then",  "true",
    "type", "unsafe", "var",     "when",  "with",    "xor"};

// The spelling of the node's and the signals' names. Without inputs the node
// takes one named useless.
naming_rules lustre_rules(const b_automaton& a)
{
  naming_rules rules;
  rules.keywords = &lustre_keywords;
  if (a.nb_inputs == 0) rules.added.insert("useless");
  return rules;
}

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

// One LUSTRE node being written.
struct lustre_writer
{
  b_automaton& a;
  std::ostream& out;
  const int level;
  const String module;
  const signal_spelling& sp;

  void head();
  void variables();
  void register_delays();
  void equations();
};

void lustre_writer::head()
{
  out << "node " << module;
  if (a.nb_inputs > 0) {
    out << "(";
    write_names(out, names_of{a.input_names, a.nb_inputs}, ", ", sp);
    out << ": bool)\n";
  } else
    out << "(useless : bool)\n";
  if (a.nb_outputs > 0) {
    out << "     returns (";
    write_names(out, names_of{a.output_names, a.nb_outputs}, ", ", sp);
    out << ": bool);\n\n";
  } else {
    out << "\n\n";
  }
  krevin_note(std::cerr) << "nb_var locale detecte: " << a.nb_locals << std::endl;
  krevin_note(std::cout) << "nb_var locale detecte: " << a.nb_locals << std::endl;
}

// Locals, then registers, then the next-state signals that are not ports or
// registers already: every name once, none that the head declares.
void lustre_writer::variables()
{
  const std::vector<std::reference_wrapper<const String>> vars =
      names_besides_ports(a, {{a.local_names, a.nb_locals},
                              {a.state_var_names, a.nb_state_vars},
                              {a.next_state_var_names, a.nb_state_vars}});
  if (vars.empty()) {
    out << '\n';
    return;
  }
  String line = "var ";
  write_names(out, line, vars, ", ", sp);
  line += ": bool;\n";
  out << line;
}

void lustre_writer::register_delays()
{
  out << "let\n";
  for (int r = 0; r < a.nb_state_vars; r++)
    out << "  " << sp(a.state_var_names[r]) << "= " << initial_word(a.initial_values[r], "true", "false")
        << "-> pre(" << sp(a.next_state_var_names[r]) << ");\n";
  out << '\n';
}

// The basic equation lines (Put_basic_doc), constants spelled as booleans.
void lustre_writer::equations()
{
  if (a.nb_equ_def() == 0) return;
  out << "  /* internal definitions */\n";
  String line;
  respelling spelled(a.wood->manager, sp.by_variable(a.wood->manager));
  write_equations(out, *a.wood, [&](Bddexpression& e, String& text) {
    line.clear();
    e.append_basic_doc(line, level);
    lustre_equation(&e, line);
    text += line;
    text += ";\n";
  });
  out << '\n';
}

}  // namespace

void b_automaton::LUSTRE_put(std::ostream& out, int level, const String& name)
{
  const String module = module_name(name);
  const naming_rules rules = lustre_rules(*this);
  const String node = spelled(spell_names(rules, {module}), module);
  const signal_spelling sp(spell_names(rules, signal_names(*this)));
  write_renamings(out, module, node, sp.renamed(), "--");
  lustre_writer file{*this, out, level, node, sp};
  file.head();
  file.variables();
  file.register_delays();
  file.equations();
  out << "tel\n\n";
}
