// VHDL target: one entity whose clocked process latches the inputs on the
// rising edge and assigns outputs and registers on the falling edge, while a
// block of concurrent assignments computes every BDD node into a node array.
#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "automaton/b_automaton.h"
#include "targets/vhdl_names.h"

namespace {

// The name the renderers write for the variable at index (its VHDL spelling
// while the writer has set one).
String vhdl_var(bddpp_manager* m, long index)
{
  return m->display_name(m->id_of_index[index]);
}

String vhdl_var(bddpp_manager* m, const bdd& f)
{
  return f.node()->var_id >= 0 ? m->display_name(f.node()->var_id) : m->Name_var_by_bdd(f);
}

// What an equation reads for an output: an output port cannot be read back,
// and would only show the value of the last step, so readers take the node its
// equation computes; an output that nothing defines keeps its reset value.
String vhdl_output_value(Bddexpressionwood* wood, long index, const String& node_array)
{
  Bddexpression* e = index >= 0 && index < wood->nb_bdd_vars ? wood->exp_table[index] : nullptr;
  if (e == nullptr || e->bdd_exp.node() == nullptr) return "'0'";
  String value = e->bdd_exp.vhdl_node_name(node_array);
  return e->bdd_exp.link_type() == -1 ? "(" + value + ")" : value;
}

bool vhdl_equation_written(const Bddexpression* e)
{
  return e->wood != nullptr && e->wood->manager != nullptr && e->bdd_var.node() != nullptr &&
         e->bdd_exp.node() != nullptr;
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
  const String& name = m->Name_ref_by_bdd(e.bdd_var, spare);
  if (is_output) {
    m->Append_node_for_eval_VHDL(text, none, none, node_array, e.bdd_exp.node());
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
    m->Append_node_for_eval_VHDL(text, none, none, node_array, e.bdd_exp.node());
    text += "      ";
    text += vhdl_var(m, e.bdd_var);
    text += e.bdd_exp.link_type() == 1 ? " <= " : " <= not ";
    text += node_array;
    text += '(';
    text += std::to_string(e.bdd_exp.node()->number);
    text += ");";
  }
}

}  // namespace

void b_automaton::VHDL_put(std::ostream& out, int level, const String& name)
{
  bddpp_manager* m = wood->manager;
  // A register that is also a port would be assigned as a port (an input) or
  // show its next value one step early (an output); no spelling mends that.
  for (int i = 0; i < nb_state_vars; i++) {
    const String& r = state_var_names[i];
    bool input = std::find(input_names, input_names + nb_inputs, r) != input_names + nb_inputs;
    bool output = std::find(output_names, output_names + nb_outputs, r) != output_names + nb_outputs;
    if (input || output) {
      std::cerr << "VHDL target not written: register " << r << " is also a primary " << (input ? "input" : "output")
                << std::endl;
      return;
    }
  }
  // A path in the base name names the files, not the entity.
  String module = vhdl_last_component(name);
  String node_raw = module + "_node";
  String entity = vhdl_identifier(module);
  String arch = vhdl_identifier(module + "_a");
  String node_array = vhdl_identifier(node_raw);
  String array_type = vhdl_identifier("array_" + node_raw);
  String bit_type = level != 0 ? "std_logic" : "bit";

  std::set<String> added = {"reset", "clk", node_raw, "array_" + node_raw, module, module + "_a", "std_logic",
                            "bit"};
  m->rename = vhdl_spellings(m->var_names, m->nb_vars, added);

  std::vector<char> declared(static_cast<size_t>(m->nb_vars), 0);  // by variable index
  std::list<String> inputs, outputs, reset_lines, transition_lines;
  for (int i = 0; i < nb_inputs; i++) inputs.push_back(input_names[i]);
  for (int i = 0; i < nb_outputs; i++) outputs.push_back(output_names[i]);
  // Indices found by name: a next-state signal may also be a register, an
  // input or an output, which the ports and the other signals already declare.
  std::unordered_set<std::string_view> ports(input_names, input_names + nb_inputs);
  ports.insert(output_names, output_names + nb_outputs);
  auto declare = [&](const String& s) {
    long index = m->Index_var_by_name(s);
    if (index >= 0 && !ports.count(s)) declared[static_cast<size_t>(index)] = 1;
  };
  for (int i = 0; i < nb_state_vars; i++) {
    declare(state_var_names[i]);
    declare(next_state_var_names[i]);
  }
  for (int j = 0; j < nb_locals; j++) declare(local_names[j]);
  auto spelled = [&](const String& s) {
    long index = m->Index_var_by_name(s);
    return index >= 0 ? vhdl_var(m, index) : s;
  };
  auto value = [&](const String& s) {
    return item_in(s, outputs) ? vhdl_output_value(wood, m->Index_var_by_name(s), node_array) : spelled(s);
  };
  for (int i = 0; i < nb_state_vars; i++) {
    reset_lines.push_back("  " + spelled(state_var_names[i]) + " <= " + (initial_values[i] == 1 ? "'1'" : "'0'"));
    transition_lines.push_back("  " + spelled(state_var_names[i]) + " <= " + value(next_state_var_names[i]));
  }

  out << "-- VHDL generation from " << module << '\n';
  out << '\n';
  if (level != 0) {
    out << "LIBRARY ieee;" << '\n';
    out << "USE ieee.std_logic_1164.all;" << '\n';
  }
  out << "entity " << entity << " is" << '\n';
  out << "  port(";
  for (const String& i : inputs) out << spelled(i) << ", ";
  // Without outputs the port list closes on the next line, so no ";" here.
  out << " reset, clk: in " << bit_type << (outputs.empty() ? "" : ";") << '\n';
  if (!outputs.empty()) {
    out << "       ";
    bool first = true;
    for (const String& o : outputs) {
      if (!first) out << ", ";
      out << spelled(o);
      first = false;
    }
    out << ": out " << bit_type << ");" << '\n';
  } else {
    out << "     );" << '\n';
  }
  out << "end " << entity << ";" << '\n';
  out << '\n';
  out << "architecture " << arch << " of " << entity << " is" << '\n';
  out << "TYPE " << array_type << " IS ARRAY (" << m->Bdd_total_size() << " downto 0) OF " << bit_type << " ;"
      << '\n';
  {
    String lines;
    for (long index = 0; index < m->nb_vars; index++) {
      if (!declared[static_cast<size_t>(index)]) continue;
      lines += "signal ";
      lines += m->display_name(m->id_of_index[index]);
      lines += " : ";
      lines += bit_type;
      lines += ";\n";
      write_text_when_large(out, lines);
    }
    out << lines;
  }
  out << "signal " << node_array << " : " << array_type << ";" << '\n';
  out << '\n';
  out << "begin" << '\n';
  out << "-- state and output computation" << '\n';
  wood->Put_vhdl(out, node_array, inputs, outputs, reset_lines, transition_lines);
  out << "end " << arch << ";" << '\n';
  out << '\n';

  m->Forget_rename();
}

void Bddexpressionwood::Put_vhdl(std::ostream& out, const String& node_array, std::list<String>& inputs,
                                 std::list<String>& outputs, std::list<String>& reset_lines,
                                 std::list<String>& transition_lines)
{
  if (manager == nullptr) return;
  bddpp_manager* m = manager;
  bool own_rename = m->rename.empty();
  if (own_rename) m->rename.assign(m->var_names.begin(), m->var_names.begin() + m->nb_vars);

  m->Bdd_global_clear_marks();
  const std::vector<long>& order = evaluation_order();

  auto spelled = [&](const String& s) {
    long index = m->Index_var_by_name(s);
    return index >= 0 ? vhdl_var(m, index) : s;
  };

  out << "process (reset,clk)" << '\n';
  out << "begin" << '\n';
  out << "  if (reset = '0') then " << '\n';
  for (const String& o : outputs) out << "    " << spelled(o) << " <= '0';" << '\n';
  for (const String& s : reset_lines) out << "    " << s << ";" << '\n';
  for (const String& i : inputs) m->Print_node_for_eval_VHDL_reset_input(node_array, out, i);
  out << "  elsif ( clk'event and clk='1') then " << '\n';
  for (const String& i : inputs) m->Print_node_for_eval_VHDL_input("", "", node_array, out, i);
  out << "  elsif ( clk'event and clk='0') then " << '\n';
  // The outputs once in a hash set, rather than the list searched per equation.
  std::unordered_set<std::string_view> output_set(outputs.begin(), outputs.end());
  for (long index = 0; index < nb_bdd_vars; index++) {
    Bddexpression* e = exp_table[index];
    if (e == nullptr || !output_set.count(m->var_names[m->id_of_index[index]])) continue;
    out << "      " << vhdl_var(m, index) << " <= " << e->bdd_exp.vhdl_node_name(node_array) << ";" << '\n';
  }
  if (!transition_lines.empty())
    for (const String& s : transition_lines) out << "    " << s << ";" << '\n';
  out << "   end if;" << '\n';
  out << "end process;" << '\n';
  out << '\n';

  // Outputs are read through their node while the equations are written;
  // their port spellings are kept to be put back (only theirs change).
  std::vector<std::pair<int32_t, String>> ports;
  for (const String& o : outputs) {
    long index = m->Index_var_by_name(o);
    if (index < 0) continue;
    const int32_t id = m->id_of_index[index];
    ports.emplace_back(id, m->rename[id]);
    m->rename[id] = vhdl_output_value(this, index, node_array);
  }

  out << "-- actualisation" << '\n';
  String text;
  for (long index : order) {
    Bddexpression* e = exp_table[index];
    if (e == nullptr) continue;
    if (vhdl_equation_written(e)) {
      String spare;
      const bool is_output = output_set.count(m->Name_ref_by_bdd(e->bdd_var, spare)) != 0;
      put_vhdl_equation(*e, text, node_array, is_output);
    }
    text += '\n';
    write_text_when_large(out, text);
  }
  write_text(out, text);

  if (own_rename) {
    m->Forget_rename();
  } else {
    // In reverse, so that an output listed twice gets its first spelling back.
    for (auto p = ports.rbegin(); p != ports.rend(); ++p) m->rename[p->first] = std::move(p->second);
  }
}

void Bddexpression::put_vhdl(std::ostream& out, const String& node_array, std::list<String>& outputs)
{
  if (!vhdl_equation_written(this)) return;
  String text;
  put_vhdl_equation(*this, text, node_array, item_in(wood->manager->Name_var_by_bdd(bdd_var), outputs));
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
