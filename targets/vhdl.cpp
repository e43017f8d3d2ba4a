// VHDL target: one entity whose clocked process latches the inputs on the
// rising edge and assigns outputs and registers on the falling edge, while a
// block of concurrent assignments computes every BDD node into a node array.
#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <utility>

#include "automaton/b_automaton.h"
#include "base/view_set.h"
#include "targets/node_renderers.h"
#include "targets/vhdl_names.h"
#include "targets/writer_kit.h"

namespace {

// The name the renderers write for the variable at index (its VHDL spelling
// while the writer has set one).
String vhdl_var(bddpp_manager* m, long index)
{
  String name;
  m->append_name(name, m->id_of_index[index]);
  return name;
}

String vhdl_var(bddpp_manager* m, const bdd& f)
{
  if (f.node()->var_id < 0) return m->Name_var_by_bdd(f);
  String name;
  m->append_name(name, f.node()->var_id);
  return name;
}

// The entry of the node array that holds the input at index as the rising
// clock edge sampled it: what the file reads for the input everywhere after
// that edge, so that the entity behaves as the model whatever the input does
// between edges.
String vhdl_sampled_input(bddpp_manager* m, long index, const String& node_array)
{
  return node_array + "(" + std::to_string(m->var_nodes[m->id_of_index[index]]->number) + ")";
}

// What an equation reads for an output: an output port cannot be read back,
// and would only show the value of the last step, so readers take the node its
// equation computes; an output that nothing defines keeps its reset value.
String vhdl_output_value(Bddexpressionwood* wood, long index, const String& node_array)
{
  Bddexpression* e = index >= 0 && index < wood->nb_bdd_vars ? wood->exp_table[index] : nullptr;
  if (e == nullptr || e->bdd_exp.node() == nullptr) return "'0'";
  String value = vhdl_node_name(e->bdd_exp, node_array);
  return e->bdd_exp.link_type() == -1 ? "(" + value + ")" : value;
}

// The text of one equation, as put_vhdl writes it, appended to text; whether
// its left member is an output is told by the caller.
void put_vhdl_equation(Bddexpression& e, String& text, const String& node_array, bool is_output)
{
  static const String none;
  bddpp_manager* m = e.wood->manager;
  // The name first (it ends the run if the left member is no variable), then
  // the node lines, then the equation's line.
  String spare;
  const String& name = m->name_ref_by_bdd(e.bdd_var, spare);
  if (is_output) {
    append_node_for_eval_vhdl(*m, text, none, none, node_array, e.bdd_exp.node());
    text += "      -- final output evaluation of ";
    text += name;
    text += " in process";
  } else if (m->Bdd_is_var(e.bdd_exp)) {
    text += "      ";
    text += vhdl_var(m, e.bdd_var);
    text += " <= ";
    text += vhdl_var(m, e.bdd_exp);
    text += ';';
  } else {
    append_node_for_eval_vhdl(*m, text, none, none, node_array, e.bdd_exp.node());
    text += "      ";
    text += vhdl_var(m, e.bdd_var);
    text += e.bdd_exp.link_type() == 1 ? " <= " : " <= not ";
    text += node_array;
    text += '(';
    text += std::to_string(e.bdd_exp.node()->number);
    text += ");";
  }
}

// One VHDL entity and its architecture being written.
struct vhdl_writer
{
  b_automaton& a;
  std::ostream& out;
  bddpp_manager* m;
  const String module;  // a path in the base name names the files, not the entity
  const String node_raw;
  const String entity, architecture, node_array, array_type;
  const String bit_type;  // std_logic from level 1 on
  const bool std_logic;
  std::list<String> inputs, outputs, reset_lines, transition_lines;

  vhdl_writer(b_automaton& a, std::ostream& out, int level, const String& base)
      : a(a), out(out), m(a.wood->manager), module(module_name(base)), node_raw(module + "_node"),
        entity(vhdl_identifier(module)), architecture(vhdl_identifier(module + "_a")),
        node_array(vhdl_identifier(node_raw)), array_type(vhdl_identifier("array_" + node_raw)),
        bit_type(level != 0 ? "std_logic" : "bit"), std_logic(level != 0),
        inputs(a.input_names, a.input_names + a.nb_inputs), outputs(a.output_names, a.output_names + a.nb_outputs)
  {
  }

  // The names the file adds itself, which a signal must not be spelled as.
  std::set<String> added_names() const
  {
    return {"reset", "clk", node_raw, "array_" + node_raw, module, module + "_a", "std_logic", "bit"};
  }

  String spelled(const String& s) const { return spelled(m->Index_var_by_name(s), s); }
  // s, whose variable's index is given (-1 for none).
  String spelled(long index, const String& s) const { return index >= 0 ? vhdl_var(m, index) : s; }

  void register_lines();
  void head();
  void entity_ports();
  void signal_declarations();
  void body();
};

// The reset and load of each register, which the process writes.
void vhdl_writer::register_lines()
{
  // The outputs in a hash set: a search of the list per register is
  // quadratic on large models.
  const view_set output_set(outputs.begin(), outputs.end());
  const std::vector<bool> input = variables_named(m, inputs);
  const std::vector<long> state = indices_named(m, names_of{a.state_var_names, a.nb_state_vars});
  const std::vector<long> next = indices_named(m, names_of{a.next_state_var_names, a.nb_state_vars});
  for (int i = 0; i < a.nb_state_vars; i++) {
    const String& n = a.next_state_var_names[i];
    const bool from_input = next[i] >= 0 && input[static_cast<size_t>(m->id_of_index[next[i]])];
    String value = output_set.count(n) ? vhdl_output_value(a.wood, next[i], node_array)
                   : from_input        ? vhdl_sampled_input(m, next[i], node_array)
                                       : spelled(next[i], n);
    const String name = spelled(state[i], a.state_var_names[i]);
    reset_lines.push_back("  " + name + " <= " + initial_word(a.initial_values[i], "'1'", "'0'"));
    transition_lines.push_back("  " + name + " <= " + value);
  }
}

void vhdl_writer::head()
{
  out << "-- VHDL generation from " << module << "\n\n";
  if (std_logic) out << "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n";
}

void vhdl_writer::entity_ports()
{
  out << "entity " << entity << " is\n";
  out << "  port(";
  for (const String& i : inputs) out << spelled(i) << ", ";
  // Without outputs the port list closes on the next line, so no ";" here.
  out << " reset, clk: in " << bit_type << (outputs.empty() ? "" : ";") << '\n';
  if (!outputs.empty()) {
    String line = "       ";
    write_names(out, line, outputs, ", ", [&](const String& o) { return spelled(o); });
    out << line << ": out " << bit_type << ");\n";
  } else {
    out << "     );\n";
  }
  out << "end " << entity << ";\n\n";
}

// The node array's type, every register, next-state signal and local that is
// no port (each once, in variable order), and the node array.
void vhdl_writer::signal_declarations()
{
  out << "architecture " << architecture << " of " << entity << " is\n";
  out << "TYPE " << array_type << " IS ARRAY (" << m->Bdd_total_size() << " downto 0) OF " << bit_type << " ;\n";
  // Every variable is a register, a next-state signal, a port or a local,
  // and one name is one variable: those that are no port are declared. A
  // next-state signal may also be a register, an input or an output, which
  // the ports and the other signals already declare.
  const std::vector<bool> input = variables_named(m, inputs), output = variables_named(m, outputs);
  String lines;
  for (long index = 0; index < m->nb_vars; index++) {
    const size_t id = static_cast<size_t>(m->id_of_index[index]);
    if (input[id] || output[id]) continue;
    lines += "signal ";
    m->append_name(lines, m->id_of_index[index]);
    lines += " : ";
    lines += bit_type;
    lines += ";\n";
    write_text_when_large(out, lines);
  }
  out << lines;
  out << "signal " << node_array << " : " << array_type << ";\n\n";
}

void vhdl_writer::body()
{
  out << "begin\n-- state and output computation\n";
  a.wood->Put_vhdl(out, node_array, inputs, outputs, reset_lines, transition_lines);
  out << "end " << architecture << ";\n\n";
}

}  // namespace

void b_automaton::VHDL_put(std::ostream& out, int level, const String& name)
{
  vhdl_writer file(*this, out, level, name);
  respelling spelled(file.m, vhdl_spellings(file.m->var_names, file.m->nb_vars, file.added_names()));
  file.register_lines();
  file.head();
  file.entity_ports();
  file.signal_declarations();
  file.body();
}

void Bddexpressionwood::Put_vhdl(std::ostream& out, const String& node_array, std::list<String>& inputs,
                                 std::list<String>& outputs, std::list<String>& reset_lines,
                                 std::list<String>& transition_lines)
{
  if (manager == nullptr) return;
  bddpp_manager* m = manager;
  // After the rising edge, inputs are read as sampled; outputs are read
  // through their node while the equations are written; every other
  // spelling is the one in force.
  respelling respelled(m);

  m->Bdd_global_clear_marks();

  auto spelled = [&](const String& s) {
    long index = m->Index_var_by_name(s);
    return index >= 0 ? vhdl_var(m, index) : s;
  };

  out << "process (reset,clk)\nbegin\n  if (reset = '0') then \n";
  for (const String& o : outputs) out << "    " << spelled(o) << " <= '0';" << '\n';
  for (const String& s : reset_lines) out << "    " << s << ";" << '\n';
  for (const String& i : inputs) Print_node_for_eval_VHDL_reset_input(*m, node_array, out, i);
  out << "  elsif ( clk'event and clk='1') then " << '\n';
  for (const String& i : inputs) Print_node_for_eval_VHDL_input(*m, "", "", node_array, out, i);
  for (const long index : indices_named(m, inputs))
    if (index >= 0) respelled[m->id_of_index[index]] = vhdl_sampled_input(m, index, node_array);
  out << "  elsif ( clk'event and clk='0') then " << '\n';
  // The outputs by variable id, rather than the list searched per equation.
  const std::vector<bool> output = variables_named(m, outputs);
  for (long index = 0; index < nb_bdd_vars; index++) {
    Bddexpression* e = exp_table[index];
    if (e == nullptr || !output[static_cast<size_t>(m->id_of_index[index])]) continue;
    out << "      " << vhdl_var(m, index) << " <= " << vhdl_node_name(e->bdd_exp, node_array) << ";" << '\n';
  }
  if (!transition_lines.empty())
    for (const String& s : transition_lines) out << "    " << s << ";" << '\n';
  out << "   end if;\nend process;\n\n";

  for (const String& o : outputs) {
    long index = m->Index_var_by_name(o);
    if (index >= 0) respelled[m->id_of_index[index]] = vhdl_output_value(this, index, node_array);
  }

  out << "-- actualisation" << '\n';
  write_equations(out, *this, [&](Bddexpression& e, String& text) {
    if (equation_complete(e)) {
      put_vhdl_equation(e, text, node_array, variable_among(m, output, outputs, e.bdd_var));
    }
    text += '\n';
  });
}

void Bddexpression::put_vhdl(std::ostream& out, const String& node_array, std::list<String>& outputs)
{
  if (!equation_complete(*this)) return;
  String text;
  put_vhdl_equation(*this, text, node_array, item_in(wood->manager->Name_var_by_bdd(bdd_var), outputs));
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
