// C target: a reset function and a one-step automaton function over
// file-scope registers, with their header.
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "automaton/b_automaton.h"
#include "base/view_set.h"
#include "targets/naming.h"
#include "targets/writer_kit.h"

namespace {

void put_c_equations(std::ostream& out, Bddexpressionwood& wood, const String& node_array,
                     const std::list<String>& outputs, const String& prefix, const String& suffix,
                     const signal_spelling& sp);

// Node arrays of at least this many ints are static (see automaton_function).
const int static_node_array_from = 1000000;

// Every C name is the module name, "_" and the signal name, so keywords
// cannot clash; the functions, the node array and the registers' "next"
// companions can. A companion that meets another signal renames that one.
renamings c_spellings(const b_automaton& a)
{
  naming_rules rules;
  rules.leading_underscore = true;
  rules.added = {"automaton", "reset_automaton", "def_node"};
  const signal_names names(a);
  for (;;) {
    renamings renamed = spell_names(rules, names);
    // The companions' spellings, each with its registers (one in first_of,
    // the others chained through also); the signals are then looked up
    // among them (spellings are distinct, so a companion meets at most one
    // signal).
    const size_t count = static_cast<size_t>(a.nb_state_vars);
    std::vector<String> companion(count);
    std::vector<int> also(count, -1);
    view_map<int> first_of(count);
    for (size_t i = 0; i < count; i++) {
      companion[i] = spelled(renamed, a.state_var_names[i]) + "next";
      auto at = first_of.emplace(companion[i], static_cast<int>(i));
      if (at.second) continue;
      also[i] = *at.first;
      *at.first = static_cast<int>(i);
    }
    bool again = false;
    names.for_each([&](std::string_view n) {
      // A companion's spelling ends in "next", and most signals are not renamed.
      if (renamed.empty() && (n.size() < 4 || n.compare(n.size() - 4, 4, "next") != 0)) return;
      const String name(n);
      const int* c = first_of.find(spelled(renamed, name));
      if (!c) return;
      for (int i = *c; i >= 0; i = also[static_cast<size_t>(i)])
        if (name != a.next_state_var_names[i] && rules.added.insert(companion[static_cast<size_t>(i)]).second)
          again = true;
    });
    if (!again) return renamed;
  }
}

naming_rules c_module_rules()
{
  naming_rules rules;
  rules.leading_underscore = true;
  return rules;
}

// One C source and header being written: the registers live at file scope,
// every signal is spelled with the module's prefix.
struct c_writer
{
  b_automaton& a;
  std::ostream& source;
  std::ostream& header;
  const signal_spelling& sp;
  const String module;      // spelled as a C identifier
  const String prefix;      // before every signal
  const String node_array;  // the BDD node values of one step
  view_set outputs;  // views of the outputs' spellings
  String parameters;  // inputs by value, then outputs through pointers

  c_writer(b_automaton& a, std::ostream& source, std::ostream& header, const signal_spelling& sp,
           const String& module)
      : a(a), source(source), header(header), sp(sp), module(module), prefix(module + "_"),
        node_array(module + "_def_node"), outputs(static_cast<size_t>(a.nb_outputs))
  {
    for (int k = 0; k < a.nb_outputs; k++) outputs.insert(sp(a.output_names[k]));
    for (int i = 0; i < a.nb_inputs; i++) parameters += (i == 0 ? "int " : ", int ") + prefix + sp(a.input_names[i]);
    for (int k = 0; k < a.nb_outputs; k++) {
      parameters += k == 0 && a.nb_inputs == 0 ? "int *" : ", int *";
      parameters += prefix + sp(a.output_names[k]);
    }
  }

  // Value of a signal (spelled n) as the automaton function reads it: an
  // output is a pointer parameter, so its value is read through the pointer.
  String read(const String& n) const { return prefix + n + (outputs.count(n) ? "[0]" : ""); }

  void registers();
  void reset_function();
  void automaton_function();
  void locals();
  void equations();
  void register_loads();
  void header_declarations();
};

// The registers, their "next" companions, and the next-state signals that
// are neither of those nor parameters (the equations assign them, nothing
// else declares them).
void c_writer::registers()
{
  if (a.nb_state_vars == 0) return;
  const size_t count = static_cast<size_t>(a.nb_state_vars);
  std::vector<String> companions(count);
  for (size_t i = 0; i < count; i++) companions[i] = sp(a.state_var_names[i]) + "next";
  view_set declared(3 * count + static_cast<size_t>(a.nb_inputs + a.nb_outputs));
  for (int i = 0; i < a.nb_state_vars; i++) declared.insert(sp(a.state_var_names[i]));
  declared.insert_each(companions.begin(), companions.end());
  for (int i = 0; i < a.nb_inputs; i++) declared.insert(sp(a.input_names[i]));
  for (int k = 0; k < a.nb_outputs; k++) declared.insert(sp(a.output_names[k]));
  std::vector<const String*> undeclared_next;
  for (int i = 0; i < a.nb_state_vars; i++) {
    const String& n = sp(a.next_state_var_names[i]);
    if (declared.insert(n)) undeclared_next.push_back(&n);
  }

  source << "int " << prefix << sp(a.state_var_names[0]);
  for (int i = 1; i < a.nb_state_vars; i++) source << ",\n    " << prefix << sp(a.state_var_names[i]);
  for (int i = 0; i < a.nb_state_vars; i++) source << ",\n    " << prefix << companions[i];
  for (const String* n : undeclared_next) source << ",\n    " << prefix << *n;
  source << ";\n\n";
}

void c_writer::reset_function()
{
  source << "void " << module << "_reset_automaton(" << parameters << ")\n{\n";
  for (int i = 0; i < a.nb_state_vars; i++)
    source << "  " << prefix << sp(a.state_var_names[i]) << "= " << initial_word(a.initial_values[i], "!0", "0")
           << ";\n";
  source << "}\n\n";
}

void c_writer::automaton_function()
{
  source << "void " << module << "_automaton(" << parameters << ")\n{\n";
  locals();
  bddpp_manager* manager = a.manager_associe();
  int nodes = manager ? manager->Bdd_total_size() : 0;
  // One int per node on the stack would overflow the usual 8 MiB stack of a
  // thread past two million nodes: from a million (4 MB) on, the array is
  // static. The generated code keeps its state in globals already.
  source << (nodes >= static_node_array_from ? "  static int " : "  int ") << node_array << "[" << nodes << "];\n";
  equations();
  register_loads();
  source << "}\n\n";
}

void c_writer::locals()
{
  if (a.nb_locals == 0) return;
  String line = "  int ";
  write_names(source, line, names_of{a.local_names, a.nb_locals}, ", ",
              [&](const String& l) { return prefix + sp(l); });
  source << line << ";\n\n";
}

void c_writer::equations()
{
  if (a.nb_equ_def() == 0) return;
  source << "  /* internal definitions */\n";
  {
    // The renderers write the spellings, and read an output through its pointer.
    bddpp_manager* manager = a.manager_associe();
    respelling spelled(manager, sp.by_variable(manager));
    const std::vector<bool> output = variables_named(manager, names_of{a.output_names, a.nb_outputs});
    for (int32_t id = 0; id < static_cast<int32_t>(output.size()); id++)
      if (output[static_cast<size_t>(id)]) spelled[id] += "[0]";
    std::list<String> output_list(a.output_names, a.output_names + a.nb_outputs);
    put_c_equations(source, *a.wood, node_array, output_list, prefix, "", sp);
  }
  source << '\n';
}

// Plain copies in register order would let a register read another register
// already loaded in this step (shift registers, rings); then every value goes
// through the companions first.
void c_writer::register_loads()
{
  if (a.nb_state_vars == 0) return;
  source << "  /* internal transitions */\n";
  bool reads_loaded = false;
  view_map<int> register_at(static_cast<size_t>(a.nb_state_vars));  // registers are distinct
  for (int k = 0; k < a.nb_state_vars; k++) register_at.emplace(a.state_var_names[k], k);
  for (int j = 0; j < a.nb_state_vars && !reads_loaded; j++) {
    const int* k = register_at.find(a.next_state_var_names[j]);
    if (k && *k < j) reads_loaded = true;
  }
  if (!reads_loaded) {
    for (int i = 0; i < a.nb_state_vars; i++)
      source << "  " << prefix << sp(a.state_var_names[i]) << "= " << read(sp(a.next_state_var_names[i])) << ";\n";
  } else {
    for (int i = 0; i < a.nb_state_vars; i++)
      if (sp(a.next_state_var_names[i]) != sp(a.state_var_names[i]) + "next")
        source << "  " << prefix << sp(a.state_var_names[i]) << "next= " << read(sp(a.next_state_var_names[i]))
               << ";\n";
    // A companion that is an output is the output's pointer parameter.
    for (int i = 0; i < a.nb_state_vars; i++)
      source << "  " << prefix << sp(a.state_var_names[i]) << "= " << read(sp(a.state_var_names[i]) + "next")
             << ";\n";
  }
  source << '\n';
}

void c_writer::header_declarations()
{
  header << "extern void " << module << "_reset_automaton(" << parameters << ");\n\n";
  header << "extern void " << module << "_automaton(" << parameters << ");\n\n";
}

}  // namespace

void b_automaton::C_put(std::ostream& source, std::ostream& header, int level, const String& name)
{
  (void)level;
  const String module = module_name(name);
  const String spelled_module = spelled(spell_names(c_module_rules(), {module}), module);
  const signal_spelling sp(c_spellings(*this));
  write_renamings(source, module, spelled_module, sp.renamed(), "//");
  write_renamings(header, module, spelled_module, sp.renamed(), "//");
  c_writer file(*this, source, header, sp, spelled_module);
  file.registers();
  file.reset_function();
  file.automaton_function();
  file.header_declarations();
}

namespace {

// The text of one equation, as put_c writes it, appended to text; whether its
// left member is an output is told by the caller.
void put_c_equation(Bddexpression& e, String& text, const String& node_array, bool is_output,
                    const String& prefix, const String& suffix, const signal_spelling& sp)
{
  static const String or_op = " || ", and_op = " && ", not_open = "!", none = "", false_const = "0",
                      terminator = ";";
  bddpp_manager* m = e.wood->manager;
  // The name first (it ends the run if the left member is no variable), then
  // the node lines, then the assignment.
  String spare;
  const String& name = m->name_ref_by_bdd(e.bdd_var, spare);
  const bool single = m->Bdd_is_var(e.bdd_exp);
  if (!single)
    m->append_node_for_eval(text, or_op, and_op, not_open, none, prefix, suffix, false_const, terminator,
                            node_array, e.bdd_exp.node());
  text += is_output ? "  *" : "   ";
  text += prefix;
  text += sp(name);
  text += suffix;
  if (single) {
    text += "= ";
    text += prefix;
    text += display_name(m, e.bdd_exp.root->var_id);
    text += suffix;
    text += ';';
  } else {
    text += e.bdd_exp.link_type() == 1 ? "= " : "= !";
    text += node_array;
    text += '[';
    text += std::to_string(e.bdd_exp.node()->number);
    text += "];";
  }
}

// The equations in evaluation order, as Put_c writes them, names spelled by sp.
void put_c_equations(std::ostream& out, Bddexpressionwood& wood, const String& node_array,
                     const std::list<String>& outputs, const String& prefix, const String& suffix,
                     const signal_spelling& sp)
{
  bddpp_manager* manager = wood.manager;
  if (!manager) return;
  manager->Bdd_global_clear_marks();
  // The outputs marked by variable id, rather than the list searched per
  // equation or a set of their names, whose every look-up is a cache miss on
  // a large model.
  const std::vector<bool> output_var = variables_named(manager, outputs);
  write_equations(out, wood, [&](Bddexpression& e, String& text) {
    if (equation_complete(e)) {
      put_c_equation(e, text, node_array, variable_among(manager, output_var, outputs, e.bdd_var), prefix, suffix,
                     sp);
    }
    text += '\n';
  });
}

}  // namespace

void Bddexpressionwood::Put_c(std::ostream& out, const String& node_array, std::list<String>& outputs,
                              const String& prefix, const String& suffix)
{
  put_c_equations(out, *this, node_array, outputs, prefix, suffix, signal_spelling());
}

void Bddexpression::put_c(std::ostream& out, const String& node_array, std::list<String>& outputs,
                          const String& prefix, const String& suffix)
{
  if (!equation_complete(*this)) return;
  String text;
  put_c_equation(*this, text, node_array, item_in(wood->manager->Name_var_by_bdd(bdd_var), outputs), prefix,
                 suffix, signal_spelling());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
