// Verilog target: one synthesizable Verilog-2001 module. Every equation is a
// continuous assignment of its sum of products; the registers load their
// next-state signals in one clocked block with an active-low asynchronous
// reset to their initial values.
#include <iostream>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "automaton/b_automaton.h"
#include "targets/writer_kit.h"

namespace {

// The reserved words of SystemVerilog (IEEE 1800-2017, annex B), which
// hold those of Verilog-2001 (IEEE 1364-2001): a plain identifier must be
// none of them, so that the module reads the same as SystemVerilog.
const std::unordered_set<std::string_view> verilog_keywords = {
    "accept_on", "alias", "always", "always_comb", "always_ff", "always_latch", "and", "assert", "assign", "assume",
    "automatic", "before", "begin", "bind", "bins", "binsof", "bit", "break", "buf", "bufif0", "bufif1", "byte",
    "case", "casex", "casez", "cell", "chandle", "checker", "class", "clocking", "cmos", "config", "const",
    "constraint", "context", "continue", "cover", "covergroup", "coverpoint", "cross", "deassign", "default",
    "defparam", "design", "disable", "dist", "do", "edge", "else", "end", "endcase", "endchecker", "endclass",
    "endclocking", "endconfig", "endfunction", "endgenerate", "endgroup", "endinterface", "endmodule", "endpackage",
    "endprimitive", "endprogram", "endproperty", "endspecify", "endsequence", "endtable", "endtask", "enum",
    "event", "eventually", "expect", "export", "extends", "extern", "final", "first_match", "for", "force",
    "foreach", "forever", "fork", "forkjoin", "function", "generate", "genvar", "global", "highz0", "highz1", "if",
    "iff", "ifnone", "ignore_bins", "illegal_bins", "implements", "implies", "import", "incdir", "include",
    "initial", "inout", "input", "inside", "instance", "int", "integer", "interconnect", "interface", "intersect",
    "join", "join_any", "join_none", "large", "let", "liblist", "library", "local", "localparam", "logic",
    "longint", "macromodule", "matches", "medium", "modport", "module", "nand", "negedge", "nettype", "new",
    "nexttime", "nmos", "nor", "noshowcancelled", "not", "notif0", "notif1", "null", "or", "output", "package",
    "packed", "parameter", "pmos", "posedge", "primitive", "priority", "program", "property", "protected", "pull0",
    "pull1", "pulldown", "pullup", "pulsestyle_ondetect", "pulsestyle_onevent", "pure", "rand", "randc", "randcase",
    "randsequence", "rcmos", "real", "realtime", "ref", "reg", "reject_on", "release", "repeat", "restrict",
    "return", "rnmos", "rpmos", "rtran", "rtranif0", "rtranif1", "s_always", "s_eventually", "s_nexttime",
    "s_until", "s_until_with", "scalared", "sequence", "shortint", "shortreal", "showcancelled", "signed", "small",
    "soft", "solve", "specify", "specparam", "static", "string", "strong", "strong0", "strong1", "struct", "super",
    "supply0", "supply1", "sync_accept_on", "sync_reject_on", "table", "tagged", "task", "this", "throughout",
    "time", "timeprecision", "timeunit", "tran", "tranif0", "tranif1", "tri", "tri0", "tri1", "triand", "trior",
    "trireg", "type", "typedef", "union", "unique", "unique0", "unsigned", "until", "until_with", "untyped", "use",
    "uwire", "var", "vectored", "virtual", "void", "wait", "wait_order", "wand", "weak", "weak0", "weak1", "while",
    "wildcard", "wire", "with", "within", "wor", "xnor", "xor",
};

bool verilog_simple_identifier(const String& s)
{
  if (s.empty()) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(s[0])) return false;
  for (char c : s)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '$') return false;
  return true;
}

// The module's name from the base name, which may hold what no escaped
// identifier can (a blank, a byte beyond ASCII): each such byte becomes "_".
// Signal names are printable ASCII without blanks, as the reader takes them.
String escapable_module_name(const String& base)
{
  String name = module_name(base);
  for (char& c : name)
    if (c < '!' || c > '~') c = '_';
  return name;
}

// How the file writes a name: as it is when it is a simple identifier and
// no keyword, otherwise escaped ("\" name " "), which holds any name as it is.
// An escaped simple identifier is the same identifier as the plain one, so
// two names never meet in one spelling; the names the module adds itself
// are chosen apart from the model's (added_name).
String verilog_name(const String& name)
{
  if (verilog_simple_identifier(name) && !verilog_keywords.count(name)) return name;
  return "\\" + name + " ";
}

// Whether s has the form "new_n" digits "_", the names ABC gives the nodes
// it makes. Yosys 0.23's abc pass names a node of ABC's result that stands
// for one of the design's wires "$abc$<run>$" + the wire's name, and a node
// ABC made "$abc$<run>$" + ABC's name for it: a wire called new_n<k>_ that is
// left on the border of the netlist handed to ABC (a local that Yosys's
// optimisations found equal to a port or to a register's input) meets ABC's
// k-th node, and synth stops on an assertion (count_id(wire->name) == 0).
// ABC wrote the locals of the benchmark circuits so.
bool abc_node_name(std::string_view s)
{
  if (s.size() < 7 || s.compare(0, 5, "new_n") != 0 || s.back() != '_') return false;
  for (size_t i = 5; i + 1 < s.size(); i++)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The first of base, base_, base__, ... that no name of the model is.
String added_name(const String& base, const std::unordered_set<std::string_view>& taken)
{
  String name = base;
  while (taken.count(name)) name += '_';
  return name;
}

const size_t line_width = 100;

// head, the sum of products text and tail, broken before its operators.
void append_wrapped(String& out, std::string_view head, std::string_view text, std::string_view tail,
                    std::string_view indent)
{
  ::append_wrapped(out, head, text, tail, indent, line_width, {" | ", " & "});
}

// One Verilog module being written.
struct verilog_writer
{
  b_automaton& a;
  std::ostream& out;
  const int level;
  bddpp_manager* m;
  const String module;
  String clk, reset;  // the clock and reset ports, apart from every name of the model
  std::unordered_set<std::string_view> taken;  // the names of the model

  verilog_writer(b_automaton& a, std::ostream& out, int level, const String& base)
      : a(a), out(out), level(level), m(a.wood->manager), module(escapable_module_name(base))
  {
    for (int32_t id = 0; id < m->nb_vars; id++) taken.insert(m->var_names[id]);
    clk = added_name("clk", taken);
    reset = added_name("reset", taken);
  }

  name_spellings spellings() const;
  void head();
  void ports();
  void declarations();
  void equations();
  void registers();
  void tail();

  String spelled(const String& name) const
  {
    long index = m->Index_var_by_name(name);
    return index >= 0 ? display_name(m, m->id_of_index[index]) : verilog_name(name);
  }
  bool defined(const String& name) const
  {
    long index = m->Index_var_by_name(name);
    return index >= 0 && index < a.wood->nb_bdd_vars && a.wood->exp_table[index] != nullptr &&
           equation_complete(*a.wood->exp_table[index]);
  }
  void write_list(const String& head, const std::vector<String>& names, std::string_view tail);
};

// Only the names Verilog cannot take as they are have an entry; a name of
// ABC's nodes gains a trailing "_" (more while that is a name of the model:
// two such names never meet, their digits differ).
name_spellings verilog_writer::spellings() const
{
  name_spellings names;
  for (int32_t id = 0; id < m->nb_vars; id++) {
    const String& n = m->var_names[id];
    if (abc_node_name(n))
      names[id] = added_name(n + "_", taken);
    else if (!verilog_simple_identifier(n) || verilog_keywords.count(n))
      names[id] = verilog_name(n);
  }
  return names;
}

void verilog_writer::head()
{
  out << "// Verilog generation from " << module << ", written by krevin\n\n";
}

// The inputs, reset and clock, then the outputs, as the VHDL entity has them.
void verilog_writer::ports()
{
  std::vector<String> inputs, outputs;
  for (int i = 0; i < a.nb_inputs; i++) inputs.push_back(spelled(a.input_names[i]));
  inputs.push_back(reset);
  inputs.push_back(clk);
  for (int o = 0; o < a.nb_outputs; o++) outputs.push_back(spelled(a.output_names[o]));
  std::vector<String> all = inputs;
  all.insert(all.end(), outputs.begin(), outputs.end());
  write_list("module " + verilog_name(module) + "(", all, ");");
  write_list("  input ", inputs, ";");
  write_list("  output ", outputs, ";");
}

void verilog_writer::write_list(const String& head, const std::vector<String>& names, std::string_view tail)
{
  String text;
  append_name_list(out, text, head, names, tail, "    ", line_width);
  write_text(out, text);
}

// Registers, then the locals and next-state signals that are no port and no
// register, each once.
void verilog_writer::declarations()
{
  std::unordered_set<std::string_view> seen(a.input_names, a.input_names + a.nb_inputs);
  seen.insert(a.output_names, a.output_names + a.nb_outputs);
  std::vector<String> regs, wires;
  for (int r = 0; r < a.nb_state_vars; r++)
    if (seen.insert(a.state_var_names[r]).second) regs.push_back(spelled(a.state_var_names[r]));
  for (int r = 0; r < a.nb_state_vars; r++)
    if (seen.insert(a.next_state_var_names[r]).second) wires.push_back(spelled(a.next_state_var_names[r]));
  for (int j = 0; j < a.nb_locals; j++)
    if (seen.insert(a.local_names[j]).second) wires.push_back(spelled(a.local_names[j]));
  write_list("  reg ", regs, ";");
  write_list("  wire ", wires, ";");
  out << '\n';
}

// One continuous assignment per equation, in evaluation order; a signal that
// no equation defines is held at 0, as the VHDL target holds it.
void verilog_writer::equations()
{
  String sop;
  write_equations(out, *a.wood, [&](Bddexpression& e, String& text) {
    if (!equation_complete(e)) return;
    const bdd& f = e.bdd_exp;
    sop.clear();
    if (f.root == m->terminal)
      sop = f.link_type() == 1 ? "1'b1" : "1'b0";
    else
      m->append_sop(sop, " | ", " & ", "~", "", f, level);
    String spare;
    const String head = "  assign " + spelled(m->name_ref_by_bdd(e.bdd_var, spare)) + " = ";
    append_wrapped(text, head, sop, ";", "      ");
    text += '\n';
  });
  String text;
  auto hold = [&](const String& name) {
    if (!defined(name)) text += "  assign " + spelled(name) + " = 1'b0;\n";
  };
  for (int o = 0; o < a.nb_outputs; o++) hold(a.output_names[o]);
  std::unordered_set<std::string_view> held(a.input_names, a.input_names + a.nb_inputs);
  held.insert(a.output_names, a.output_names + a.nb_outputs);
  held.insert(a.state_var_names, a.state_var_names + a.nb_state_vars);
  for (int r = 0; r < a.nb_state_vars; r++)
    if (held.insert(a.next_state_var_names[r]).second) hold(a.next_state_var_names[r]);
  for (int j = 0; j < a.nb_locals; j++)
    if (held.insert(a.local_names[j]).second) hold(a.local_names[j]);
  write_text(out, text);
}

// Reset (active low) to the initial values, an unknown one to 0; otherwise
// every register loads its next-state signal on the rising clock edge.
void verilog_writer::registers()
{
  if (a.nb_state_vars == 0) return;
  String text = "\n  always @(posedge " + clk + " or negedge " + reset + ")\n";
  text += "    if (!" + reset + ") begin\n";
  for (int r = 0; r < a.nb_state_vars; r++) {
    text += "      " + spelled(a.state_var_names[r]) + " <= " + initial_word(a.initial_values[r], "1'b1", "1'b0") + ";\n";
    write_text_when_large(out, text);
  }
  text += "    end else begin\n";
  for (int r = 0; r < a.nb_state_vars; r++) {
    text += "      " + spelled(a.state_var_names[r]) + " <= " + spelled(a.next_state_var_names[r]) + ";\n";
    write_text_when_large(out, text);
  }
  text += "    end\n";
  write_text(out, text);
}

void verilog_writer::tail() { out << "endmodule\n"; }

}  // namespace

void b_automaton::VERILOG_put(std::ostream& out, int level, const String& name)
{
  verilog_writer file(*this, out, level, name);
  respelling spelled(file.m, file.spellings());
  file.head();
  file.ports();
  file.declarations();
  file.equations();
  file.registers();
  file.tail();
}
