// SystemC target: one module whose method process, on the rising clock edge,
// evaluates the equations as sums of products and then loads the registers.
#include <algorithm>
#include <iostream>
#include <iterator>
#include <set>
#include <string_view>
#include <unordered_set>

#include "automaton/b_automaton.h"

namespace {

const char* const cpp_keywords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "co_await", "co_return", "co_yield", "compl", "concept",
    "const", "const_cast", "consteval", "constexpr", "constinit", "continue", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};

// Why a name cannot be written as it is in the module, or "" when it can.
String cpp_name_problem(const String& s, const std::set<String>& taken)
{
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return "is not a C++ identifier";
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return "is not a C++ identifier";
  // Asked for every signal name: a hash lookup, not a pass over the keywords.
  static const std::unordered_set<std::string_view> keywords(std::begin(cpp_keywords), std::end(cpp_keywords));
  if (keywords.count(s)) return "is a C++ keyword";
  if (taken.count(s)) return "is a name the module uses itself";
  return "";
}

// The text put_systemc writes, appended to text.
void append_systemc(Bddexpression& e, String& text, int level)
{
  if (e.wood == nullptr || e.wood->manager == nullptr) return;
  if (e.bdd_var.node() == nullptr || e.bdd_exp.node() == nullptr) return;
  bddpp_manager* m = e.wood->manager;
  String spare;
  text += m->Name_ref_by_bdd(e.bdd_var, spare);
  text += " = ";
  m->Append_sop(text, " || ", " && ", "! ", "", e.bdd_exp, level);
  text += ';';
}

// Identifiers come from the last path component; the files keep the path.
String module_name(const String& base)
{
  String::size_type slash = base.rfind('/');
  return slash == String::npos ? base : base.substr(slash + 1);
}

}  // namespace

void b_automaton::SYSTEMC_put(std::ostream& source, std::ostream& header, int level, const String& name)
{
  bddpp_manager* m = wood->manager;
  String module = module_name(name);

  // Names the module declares or uses besides the model's own.
  std::set<String> taken = {"reset",     "clk",           "sc_in",         "sc_out",
                            "sc_signal", "sensitive",     "sensitive_pos", "sensitive_neg",
                            module,      module + "_H",   module + "_thread", "SC_CURRENT_USER_MODULE"};
  String problem = cpp_name_problem(module, std::set<String>());
  if (!problem.empty()) {
    std::cerr << "SystemC target not written: the module name " << module << " " << problem << std::endl;
    return;
  }
  for (int i = 0; i < m->nb_vars; i++) {
    const String& n = m->var_names[i];
    problem = cpp_name_problem(n, taken);
    if (!problem.empty()) {
      std::cerr << "SystemC target not written: the signal name " << n << " " << problem << std::endl;
      return;
    }
  }

  // A register that is also a port would be assigned as an input, or show
  // its next value one step early as an output.
  for (int i = 0; i < nb_state_vars; i++) {
    const String& r = state_var_names[i];
    bool input = std::find(input_names, input_names + nb_inputs, r) != input_names + nb_inputs;
    bool output = std::find(output_names, output_names + nb_outputs, r) != output_names + nb_outputs;
    if (input || output) {
      std::cerr << "SystemC target not written: register " << r << " is also a primary "
                << (input ? "input" : "output") << std::endl;
      return;
    }
  }

  // Ports and registers, asked once per next-state signal.
  std::unordered_set<std::string_view> ports_and_registers;
  for (int i = 0; i < nb_inputs; i++) ports_and_registers.insert(input_names[i]);
  for (int i = 0; i < nb_outputs; i++) ports_and_registers.insert(output_names[i]);
  for (int i = 0; i < nb_state_vars; i++) ports_and_registers.insert(state_var_names[i]);

  header << "#ifndef " << module << "_H" << '\n';
  header << "#define " << module << "_H" << '\n';
  header << '\n';
  header << "#include <systemc.h>" << '\n';
  header << '\n';
  header << "SC_MODULE(" << module << ")" << '\n';
  header << "{" << '\n';
  header << "    // Port Declaration" << '\n';
  for (int i = 0; i < nb_inputs; i++) header << "    sc_in<bool> " << input_names[i] << ";" << '\n';
  header << "    sc_in<bool> reset;" << '\n';
  header << "    sc_in<bool> clk;" << '\n';
  for (int i = 0; i < nb_outputs; i++) header << "    sc_out<bool> " << output_names[i] << ";" << '\n';
  header << '\n';
  header << "   // Data Members" << '\n';
  for (int i = 0; i < nb_state_vars; i++) header << "    sc_signal<bool> " << state_var_names[i] << ";" << '\n';
  // Next-state signals and locals are written and then read within one
  // activation of the process, so they are plain variables, not signals
  // (whose new value would only show one delta later). One that nothing
  // defines reads false, as a signal would.
  std::set<String> next_states;
  for (int i = 0; i < nb_state_vars; i++) {
    const String& n = next_state_var_names[i];
    if (ports_and_registers.count(n) || !next_states.insert(n).second) continue;
    header << "    bool " << n << " = false;" << '\n';
  }
  {
    String lines;
    for (int i = 0; i < nb_locals; i++) {
      lines += "    bool ";
      lines += local_names[i];
      lines += " = false;\n";
      write_text_when_large(header, lines);
    }
    header << lines;
  }
  header << '\n';
  header << "    // Constructor" << '\n';
  header << "    SC_CTOR(" << module << ")" << '\n';
  header << "    {" << '\n';
  header << "      SC_METHOD(" << module << "_thread);" << '\n';
  for (int i = 0; i < nb_inputs; i++) header << "      sensitive(" << input_names[i] << ");" << '\n';
  header << "      sensitive(reset);" << '\n';
  header << "      sensitive << clk.pos();" << '\n';
  header << "    }" << '\n';
  header << '\n';
  header << "    // Processes" << '\n';
  header << "    void " << module << "_thread();" << '\n';
  header << "};" << '\n';
  header << '\n';
  header << "#endif" << '\n';

  // An output port read back in the same activation would give the last
  // step's value: equations and register loads that read an output use its
  // formula instead.
  std::set<String> outputs(output_names, output_names + nb_outputs);
  std::set<String> loaded(next_state_var_names, next_state_var_names + nb_state_vars);
  bool renamed = false;
  for (long index : wood->evaluation_order()) {
    Bddexpression* e = wood->Exp_table()[index];
    const String& n = m->var_names[m->id_of_index[index]];
    if (e == nullptr || e->bdd_exp.node() == nullptr || outputs.count(n) == 0) continue;
    if (wood->readers[index].empty() && loaded.count(n) == 0) continue;
    if (!renamed) m->rename.assign(m->var_names.begin(), m->var_names.begin() + m->nb_vars);
    renamed = true;
    m->rename[m->id_of_index[index]] = "(" + m->Print_sop_to_String(" || ", " && ", "! ", "", e->bdd_exp, level) + ")";
  }

  source << "#include <systemc.h>" << '\n';
  source << "#include \"" << module << "_sc.h\"" << '\n';
  source << '\n';
  source << "// Processes" << '\n';
  source << "void " << module << "::" << module << "_thread()" << '\n';
  source << "{" << '\n';
  source << "  // state and output computation" << '\n';
  source << "  if (reset == !false){" << '\n';
  for (int i = 0; i < nb_outputs; i++) source << "    " << output_names[i] << " = false;" << '\n';
  source << '\n';
  for (int i = 0; i < nb_state_vars; i++)
    source << "    " << state_var_names[i] << " = " << (initial_values[i] == 1 ? "!false" : "false") << ";"
           << '\n';
  source << "  }" << '\n';
  // The process also wakes on input changes; one that comes with a falling
  // clock edge must not count as a clock event.
  source << "  else if ( clk.posedge()){ " << '\n';
  if (nb_equ_def() > 0) {
    source << " //internal definitions" << '\n';
    wood->Put_systemc(source, level);
    source << '\n';
  }
  for (int i = 0; i < nb_state_vars; i++) {
    long index = m->Index_var_by_name(next_state_var_names[i]);
    String n = index >= 0 ? m->display_name(m->id_of_index[index]) : next_state_var_names[i];
    source << "    " << state_var_names[i] << " = " << n << ";" << '\n';
  }
  source << "  }" << '\n';
  source << "};" << '\n';

  m->Forget_rename();
}

void Bddexpressionwood::Put_systemc(std::ostream& out, int level)
{
  String text;
  for (long index : evaluation_order()) {
    Bddexpression* e = exp_table[index];
    if (e == nullptr) continue;
    text += "    ";
    append_systemc(*e, text, level);
    text += '\n';
    write_text_when_large(out, text);
  }
  write_text(out, text);
}

void Bddexpression::put_systemc(std::ostream& out, int level)
{
  String text;
  append_systemc(*this, text, level);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
