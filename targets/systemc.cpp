// SystemC target: one module whose method process, on the rising clock edge,
// evaluates the equations as sums of products and then loads the registers.
#include <algorithm>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "automaton/b_automaton.h"
#include "base/view_set.h"
#include "targets/naming.h"
#include "targets/systemc_reserved.h"
#include "targets/writer_kit.h"

namespace {

// The keywords, and the names the headers define, are spelled alike.
const std::unordered_set<String> cpp_keyword_set = [] {
  std::unordered_set<String> words(cpp_keywords().begin(), cpp_keywords().end());
  words.insert(std::begin(systemc_reserved::header_names), std::end(systemc_reserved::header_names));
  return words;
}();

// The names the module declares or uses besides the model's own (with the
// module's own names when it is known).
naming_rules systemc_rules(const String& module)
{
  naming_rules rules;
  rules.keywords = &cpp_keyword_set;
  rules.leading_underscore = true;
  rules.added = {"reset", "clk", "sc_in", "sc_out", "sc_signal", "sensitive", "sensitive_pos", "sensitive_neg",
                 "SC_CURRENT_USER_MODULE"};
  if (!module.empty()) rules.added.insert({module, module + "_H", module + "_thread"});
  return rules;
}

// The text put_systemc writes, appended to text.
void append_systemc(Bddexpression& e, String& text, int level, const signal_spelling& sp)
{
  if (!equation_complete(e)) return;
  bddpp_manager* m = e.wood->manager;
  // An output read back is computed into the member that holds its value
  // (its spelling), then copied to the port.
  String spare;
  const String& name = sp(m->name_ref_by_bdd(e.bdd_var, spare));
  const int32_t id = e.bdd_var.root->var_id;
  const String& held = id >= 0 && id < m->nb_vars ? display_name(m, id) : name;
  text += held;
  text += " = ";
  m->append_sop(text, " || ", " && ", "! ", "", e.bdd_exp, level);
  text += ';';
  if (&held != &name && held != name) {
    text += "\n    ";
    text += name;
    text += " = ";
    text += held;
    text += ';';
  }
}

// The equation lines, as Put_systemc writes them.
void put_systemc_equations(std::ostream& out, Bddexpressionwood& wood, int level, const signal_spelling& sp)
{
  write_equations(out, wood, [&](Bddexpression& e, String& text) {
    text += "    ";
    append_systemc(e, text, level, sp);
    text += '\n';
  });
}

// One SystemC module being written, its header and its source.
struct systemc_writer
{
  b_automaton& a;
  std::ostream& source;
  std::ostream& header;
  const int level;
  bddpp_manager* m;
  const signal_spelling& sp;
  const String module;  // spelled as a C++ identifier
  const String file;    // the last component of the files' base name
  std::map<int32_t, String> held;  // output variable id -> the member holding its value

  systemc_writer(b_automaton& a, std::ostream& source, std::ostream& header, int level, const signal_spelling& sp,
                 const String& module, const String& file)
      : a(a), source(source), header(header), level(level), m(a.wood->manager), sp(sp), module(module), file(file)
  {
  }

  void outputs_read_back(const naming_rules& rules);
  void header_file();
  void ports();
  void data_members();
  void constructor();
  void process();
};

void systemc_writer::header_file()
{
  write_template(header, R"(#ifndef $module_H
#define $module_H

#include <systemc.h>

SC_MODULE($module)
{
)",
                 {{"module", module}});
  ports();
  data_members();
  constructor();
  write_template(header, R"(
    // Processes
    void $module_thread();
};

#endif
)",
                 {{"module", module}});
}

void systemc_writer::ports()
{
  header << "    // Port Declaration\n";
  for (int i = 0; i < a.nb_inputs; i++) header << "    sc_in<bool> " << sp(a.input_names[i]) << ";\n";
  header << "    sc_in<bool> reset;\n";
  header << "    sc_in<bool> clk;\n";
  for (int i = 0; i < a.nb_outputs; i++) header << "    sc_out<bool> " << sp(a.output_names[i]) << ";\n";
  header << '\n';
}

// Registers are signals. Next-state signals and locals are written and then
// read within one activation of the process, so they are plain variables,
// not signals (whose new value would only show one delta later). One that
// nothing defines reads false, as a signal would.
void systemc_writer::data_members()
{
  header << "   // Data Members\n";
  for (int i = 0; i < a.nb_state_vars; i++) header << "    sc_signal<bool> " << sp(a.state_var_names[i]) << ";\n";
  // Ports and registers, asked once per next-state signal.
  view_set ports_and_registers(static_cast<size_t>(a.nb_inputs + a.nb_outputs + a.nb_state_vars));
  ports_and_registers.insert_each(a.input_names, a.input_names + a.nb_inputs);
  ports_and_registers.insert_each(a.output_names, a.output_names + a.nb_outputs);
  ports_and_registers.insert_each(a.state_var_names, a.state_var_names + a.nb_state_vars);
  view_set next_states(static_cast<size_t>(a.nb_state_vars));
  const String* next = a.next_state_var_names;
  for_each_fetched_ahead<8>(
      static_cast<size_t>(a.nb_state_vars),
      [&](size_t i) {
        next_states.prefetch(next[i]);
        return ports_and_registers.prefetch(next[i]);
      },
      [&](size_t i, uint64_t h) {
        if (!ports_and_registers.count(next[i], h) && next_states.insert(next[i], h))
          header << "    bool " << sp(next[i]) << " = false;\n";
      });
  String lines;
  for (const auto& h : held) {
    lines += "    bool ";
    lines += h.second;
    lines += " = false;\n";
  }
  for (int i = 0; i < a.nb_locals; i++) {
    lines += "    bool ";
    lines += sp(a.local_names[i]);
    lines += " = false;\n";
    write_text_when_large(header, lines);
  }
  header << lines;
  header << '\n';
}

void systemc_writer::constructor()
{
  write_template(header, R"(    // Constructor
    SC_CTOR($module)
    {
      SC_METHOD($module_thread);
)",
                 {{"module", module}});
  for (int i = 0; i < a.nb_inputs; i++) header << "      sensitive(" << sp(a.input_names[i]) << ");\n";
  header << R"(      sensitive(reset);
      sensitive << clk.pos();
    }
)";
}

// An output port read back in the same activation would give the last step's
// value: an output that equations or register loads read is computed into a
// plain member of its own, read in its place and copied to the port.
void systemc_writer::outputs_read_back(const naming_rules& rules)
{
  const std::vector<bool> output = variables_named(m, names_of{a.output_names, a.nb_outputs});
  const std::vector<bool> loaded = variables_named(m, names_of{a.next_state_var_names, a.nb_state_vars});
  std::map<String, int32_t> id_of_member;
  for (long index : a.wood->evaluation_order()) {
    Bddexpression* e = a.wood->exp_table[index];
    const int32_t id = m->id_of_index[index];
    if (e == nullptr || e->bdd_exp.node() == nullptr || !output[static_cast<size_t>(id)]) continue;
    if (a.wood->readers(index).empty() && !loaded[static_cast<size_t>(id)]) continue;
    id_of_member.emplace(sp.of_variable(m, id) + "_value", id);
  }
  if (id_of_member.empty()) return;
  // The members' names meet neither a signal nor a name of the module. Every
  // spelling tried for a member holds "_value" (its bytes are kept as they
  // are), so only the signals that hold it can meet one.
  naming_rules members = rules;
  for (int32_t id = 0; id < m->nb_vars; id++)
    if (sp.of_variable(m, id).find("_value") != String::npos) members.added.insert(sp.of_variable(m, id));
  std::vector<std::string_view> wanted;
  for (const auto& h : id_of_member) wanted.push_back(h.first);
  const renamings renamed = spell_names(members, wanted);
  for (const auto& h : id_of_member) held[h.second] = spelled(renamed, h.first);
}

void systemc_writer::process()
{
  write_template(source, R"(#include <systemc.h>
#include "$file_sc.h"

// Processes
void $module::$module_thread()
{
  // state and output computation
  if (reset == !false){
)",
                 {{"module", module}, {"file", file}});
  for (int i = 0; i < a.nb_outputs; i++) source << "    " << sp(a.output_names[i]) << " = false;\n";
  source << '\n';
  for (int i = 0; i < a.nb_state_vars; i++)
    source << "    " << sp(a.state_var_names[i]) << " = " << initial_word(a.initial_values[i], "!false", "false") << ";\n";
  source << "  }\n";
  // The process also wakes on input changes; one that comes with a falling
  // clock edge must not count as a clock event.
  source << "  else if ( clk.posedge()){ \n";
  if (a.nb_equ_def() > 0) {
    source << " //internal definitions\n";
    put_systemc_equations(source, *a.wood, level, sp);
    source << '\n';
  }
  const std::vector<long> next = indices_named(m, names_of{a.next_state_var_names, a.nb_state_vars});
  for (int i = 0; i < a.nb_state_vars; i++) {
    const long index = next[i];
    String n = index >= 0 ? display_name(m, m->id_of_index[index]) : sp(a.next_state_var_names[i]);
    source << "    " << sp(a.state_var_names[i]) << " = " << n << ";\n";
  }
  source << "  }\n};\n";
}

}  // namespace

void b_automaton::SYSTEMC_put(std::ostream& source, std::ostream& header, int level, const String& name)
{
  const String module = module_name(name);
  const String spelled_module = spelled(spell_names(systemc_rules(""), {module}), module);
  const naming_rules rules = systemc_rules(spelled_module);
  const signal_spelling sp(spell_names(rules, signal_names(*this)));
  write_renamings(source, module, spelled_module, sp.renamed(), "//");
  write_renamings(header, module, spelled_module, sp.renamed(), "//");
  systemc_writer file(*this, source, header, level, sp, spelled_module, module);
  file.outputs_read_back(rules);
  file.header_file();
  // The renderers write the spellings, and an output read back as its member.
  respelling members(file.m, sp.by_variable(file.m));
  for (const auto& h : file.held) members[h.first] = h.second;
  file.process();
}

void Bddexpressionwood::Put_systemc(std::ostream& out, int level)
{
  put_systemc_equations(out, *this, level, signal_spelling());
}

void Bddexpression::put_systemc(std::ostream& out, int level)
{
  String text;
  append_systemc(*this, text, level, signal_spelling());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
