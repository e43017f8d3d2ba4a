// Synthesizable VHDL target: one VHDL-93 entity with the ports of the Verilog
// target (the inputs, reset and clock, the outputs), every equation a
// concurrent assignment of its sum of products, and the registers in one
// process that loads them on the rising clock edge, with an active-low
// asynchronous reset to their initial values.
#include <iostream>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "automaton/b_automaton.h"
#include "targets/naming.h"
#include "targets/vhdl_names.h"
#include "targets/writer_kit.h"

namespace {

const size_t line_width = 100;
const char* const bit = "std_logic";

String lowered(const String& s)
{
  String l = s;
  for (char& c : l)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return l;
}

// One synthesizable entity and its architecture being written.
struct vhdl_rtl_writer
{
  b_automaton& a;
  std::ostream& out;
  const int level;
  bddpp_manager* m;
  const String module;  // a path in the base name names the file, not the entity
  const String entity;
  std::vector<bool> input, output, state;  // by variable id
  // An output that equations or registers read, which VHDL-93 cannot read
  // from its port: its value is computed into a signal of its own.
  std::map<int32_t, String> holder;

  vhdl_rtl_writer(b_automaton& a, std::ostream& out, int level, const String& base)
      : a(a), out(out), level(level), m(a.wood->manager), module(module_name(base)), entity(vhdl_identifier(module)),
        input(variables_named(m, names_of{a.input_names, a.nb_inputs})),
        output(variables_named(m, names_of{a.output_names, a.nb_outputs})),
        state(variables_named(m, names_of{a.state_var_names, a.nb_state_vars}))
  {
  }

  // The names the file adds itself, which a signal must not be spelled as.
  std::set<String> added_names() const
  {
    return {"reset", "clk", module, "rtl", bit, "rising_edge", "ieee", "std_logic_1164"};
  }

  // The name the file writes for the variable of id.
  String name(int32_t id) const
  {
    String n;
    m->append_name(n, id);
    return n;
  }
  int32_t id_of(const String& s) const
  {
    const long index = m->Index_var_by_name(s);
    return index >= 0 ? m->id_of_index[index] : -1;
  }

  void outputs_read_back();
  void head();
  void entity_ports();
  void declarations();
  void equations();
  void registers();
  void tail();
  void write_list(String& text, const String& head, const std::vector<String>& names, std::string_view tail);
};

// The signal holding an output read back is named after the output; no name
// of the model nor of the file meets it in any letter case.
void vhdl_rtl_writer::outputs_read_back()
{
  const std::vector<bool> loaded = variables_named(m, names_of{a.next_state_var_names, a.nb_state_vars});
  std::vector<int32_t> read_back;
  for (long index = 0; index < a.wood->nb_bdd_vars && index < m->nb_vars; index++) {
    const int32_t id = m->id_of_index[index];
    if (!output[static_cast<size_t>(id)]) continue;
    if (a.wood->readers(index).empty() && !loaded[static_cast<size_t>(id)]) continue;
    read_back.push_back(id);
  }
  if (read_back.empty()) return;
  std::unordered_set<String> taken;
  for (int32_t id = 0; id < m->nb_vars; id++) taken.insert(lowered(m->var_names[id]));
  for (const String& n : added_names()) taken.insert(lowered(n));
  for (const int32_t id : read_back) {
    const String base = m->var_names[id] + "_value";
    String h = base;
    for (int k = 1; taken.count(lowered(h)); k++) h = base + std::to_string(k);
    taken.insert(lowered(h));
    holder[id] = vhdl_identifier(h);
  }
}

void vhdl_rtl_writer::head()
{
  out << "-- Synthesizable VHDL generation from " << module << ", written by krevin\n\n";
  out << "library ieee;\nuse ieee.std_logic_1164.all;\n\n";
}

void vhdl_rtl_writer::write_list(String& text, const String& head, const std::vector<String>& names,
                                 std::string_view tail)
{
  append_name_list(out, text, head, names, tail, "      ", line_width);
}

// The inputs, reset and clock, then the outputs, as the Verilog module has them.
void vhdl_rtl_writer::entity_ports()
{
  std::vector<String> inputs, outputs;
  for (const long index : indices_named(m, names_of{a.input_names, a.nb_inputs}))
    if (index >= 0) inputs.push_back(name(m->id_of_index[index]));
  for (const long index : indices_named(m, names_of{a.output_names, a.nb_outputs}))
    if (index >= 0) outputs.push_back(name(m->id_of_index[index]));
  String text = "entity " + entity + " is\n  port(\n";
  const String in = String(" : in ") + bit + ";", last = String(" : out ") + bit + ");";
  write_list(text, "    ", inputs, in);
  text += String("    reset, clk : in ") + bit + (outputs.empty() ? ");\n" : ";\n");
  write_list(text, "    ", outputs, last);
  text += "end " + entity + ";\n\n";
  write_text(out, text);
}

// Registers, then the next-state signals and locals that are no port and no
// register, then the outputs' holders.
void vhdl_rtl_writer::declarations()
{
  std::vector<String> registers, wires, holders;
  for (long index = 0; index < m->nb_vars; index++) {
    const int32_t id = m->id_of_index[index];
    const size_t k = static_cast<size_t>(id);
    if (input[k] || output[k]) continue;
    (state[k] ? registers : wires).push_back(name(id));
  }
  for (const auto& h : holder) holders.push_back(h.second);
  const String tail = String(" : ") + bit + ";";
  String text = "architecture rtl of " + entity + " is\n";
  write_list(text, "  signal ", registers, tail);
  write_list(text, "  signal ", wires, tail);
  write_list(text, "  signal ", holders, tail);
  text += "begin\n";
  write_text(out, text);
}

// One concurrent assignment per equation, in evaluation order; an output read
// back is computed into its holder and copied to its port. A signal that no
// equation defines is held at '0', as the other targets hold it.
void vhdl_rtl_writer::equations()
{
  std::map<int32_t, String> port;  // the port of each output held
  for (const auto& h : holder) port[h.first] = name(h.first);
  respelling held(m);
  for (const auto& h : holder) held[h.first] = h.second;
  std::vector<bool> defined(static_cast<size_t>(m->nb_vars));
  String sop;
  write_equations(out, *a.wood, [&](Bddexpression& e, String& text) {
    if (!equation_complete(e)) return;
    const int32_t id = e.bdd_var.root->var_id;
    if (id < 0 || id >= m->nb_vars) return;
    defined[static_cast<size_t>(id)] = true;
    const bdd& f = e.bdd_exp;
    sop.clear();
    if (f.root == m->terminal) {
      sop = f.link_type() == 1 ? "'1'" : "'0'";
    } else {
      m->append_sop(sop, " or ", " and ", "not ", "", f, level);
      // VHDL does not mix "and" and "or" without parentheses (names hold no blank).
      if (sop.find(" or ") != String::npos && sop.find(" and ") != String::npos) {
        sop = "(";
        m->append_sop(sop, ") or (", " and ", "not ", "", f, level);
        sop += ")";
      }
    }
    const String left = name(id);
    append_wrapped(text, "  " + left + " <= ", sop, ";", "      ", line_width, {" or ", " and "});
    text += '\n';
    auto p = port.find(id);
    if (p != port.end()) text += "  " + p->second + " <= " + left + ";\n";
  });
  String text;
  for (long index = 0; index < m->nb_vars; index++) {
    const int32_t id = m->id_of_index[index];
    const size_t k = static_cast<size_t>(id);
    if (input[k] || state[k] || defined[k]) continue;
    auto p = port.find(id);
    text += "  " + (p != port.end() ? p->second : name(id)) + " <= '0';\n";
    if (p != port.end()) text += "  " + name(id) + " <= '0';\n";
    write_text_when_large(out, text);
  }
  write_text(out, text);
}

// Reset (active low) to the initial values, an unknown one to 0; otherwise
// every register loads its next-state signal on the rising clock edge.
void vhdl_rtl_writer::registers()
{
  if (a.nb_state_vars == 0) return;
  respelling held(m);
  for (const auto& h : holder) held[h.first] = h.second;
  const std::vector<long> state_index = indices_named(m, names_of{a.state_var_names, a.nb_state_vars});
  const std::vector<long> next_index = indices_named(m, names_of{a.next_state_var_names, a.nb_state_vars});
  String text = "\n  process (clk, reset)\n  begin\n    if reset = '0' then\n";
  for (int r = 0; r < a.nb_state_vars; r++) {
    text += "      " + name(m->id_of_index[state_index[r]]) + " <= " +
            initial_word(a.initial_values[r], "'1'", "'0'") + ";\n";
    write_text_when_large(out, text);
  }
  text += "    elsif rising_edge(clk) then\n";
  for (int r = 0; r < a.nb_state_vars; r++) {
    text += "      " + name(m->id_of_index[state_index[r]]) + " <= " + name(m->id_of_index[next_index[r]]) + ";\n";
    write_text_when_large(out, text);
  }
  text += "    end if;\n  end process;\n";
  write_text(out, text);
}

void vhdl_rtl_writer::tail() { out << "end rtl;\n"; }

}  // namespace

void b_automaton::VHDL_RTL_put(std::ostream& out, int level, const String& name)
{
  vhdl_rtl_writer file(*this, out, level, name);
  respelling spelled(file.m, vhdl_spellings(file.m->var_names, file.m->nb_vars, file.added_names()));
  file.outputs_read_back();
  file.head();
  file.entity_ports();
  file.declarations();
  file.equations();
  file.registers();
  file.tail();
}
