#include "targets/name_rules.h"

#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "automaton/b_automaton.h"

namespace {

// Keyword sets are only asked whether they hold a name, for every name.
const std::unordered_set<String> csharp_keywords = {
    "abstract", "as",       "base",     "bool",      "break",     "byte",     "case",       "catch",
    "char",     "checked",  "class",    "const",     "continue",  "decimal",  "default",    "delegate",
    "do",       "double",   "else",     "enum",      "event",     "explicit", "extern",     "false",
    "finally",  "fixed",    "float",    "for",       "foreach",   "goto",     "if",         "implicit",
    "in",       "int",      "interface", "internal", "is",        "lock",     "long",       "namespace",
    "new",      "null",     "object",   "operator",  "out",       "override", "params",     "private",
    "protected", "public",  "readonly", "ref",       "return",    "sbyte",    "sealed",     "short",
    "sizeof",   "stackalloc", "static", "string",    "struct",    "switch",   "this",       "throw",
    "true",     "try",      "typeof",   "uint",      "ulong",     "unchecked", "unsafe",    "ushort",
    "using",    "virtual",  "void",     "volatile",  "while",
    // contextual, but mcs takes them for keywords in a field's place
    "await", "__arglist", "__makeref", "__reftype", "__refvalue"};

const std::unordered_set<String> lustre_keywords = {
    "and",  "assert", "bool",    "const", "current", "div",  "else", "enum",    "extern", "false", "fby",
    "function", "if", "include", "int",   "let",     "merge", "mod", "node",    "nor",    "not",   "of",
    "operator", "or", "package", "pre",   "real",    "returns", "step", "struct", "tel",  "then",  "true",
    "type", "unsafe", "var",     "when",  "with",    "xor"};

const std::unordered_set<String> esterel_keywords = {
    "abort",    "and",     "await",     "call",     "case",      "catch",  "constant", "copymodule", "do",
    "dot",      "each",    "else",      "elsif",    "emit",      "end",    "every",    "exec",       "exit",
    "finalize", "function", "halt",     "handle",   "if",        "immediate", "in",    "input",      "inputoutput",
    "loop",     "module",  "not",       "nothing",  "or",        "output", "pause",    "positive",   "pre",
    "present",  "procedure", "relation", "repeat",  "return",    "run",    "sensor",   "signal",     "suspend",
    "sustain",  "task",    "then",      "tick",     "timeout",   "times",  "trap",     "type",       "upto",
    "var",      "watching", "weak",     "when",     "with"};

// The words of the MIRAL module itself: a name spelled like one of them
// would make the module read otherwise.
const std::unordered_set<String> miral_words = {"module", "Input",    "Output", "local", "Mealy", "Machine",
                                      "Register", "end",    "and",    "or",    "not"};

bool refuse(const char* target, const char* kind, const String& name, const String& why)
{
  std::cerr << target << " target not written: the " << kind << " name " << name << " " << why << std::endl;
  return false;
}

// Every distinct signal name, registers first, in the automaton's order.
// The declaration made one variable per new name of these very lists, in
// this order, so the manager's names are that list: they are taken when a
// walk over the lists confirms it (each name is the next variable's, or one
// already met), and hashed otherwise.
std::vector<std::reference_wrapper<const String>> signal_names(const b_automaton& a)
{
  std::vector<std::reference_wrapper<const String>> names;
  bddpp_manager* m = a.wood ? a.wood->manager : nullptr;
  if (m) {
    int32_t k = 0;
    bool same = true;
    auto follow = [&](const String& n) {
      if (!same) return;
      if (k < m->nb_vars && m->var_names[k] == n)
        k++;
      else {
        long index = m->Index_var_by_name(n);
        same = index >= 0 && index < k;
      }
    };
    for (int i = 0; i < a.nb_state_vars; i++) follow(a.state_var_names[i]);
    for (int i = 0; i < a.nb_state_vars; i++) follow(a.next_state_var_names[i]);
    for (int i = 0; i < a.nb_inputs; i++) follow(a.input_names[i]);
    for (int i = 0; i < a.nb_outputs; i++) follow(a.output_names[i]);
    for (int i = 0; i < a.nb_locals; i++) follow(a.local_names[i]);
    if (same && k == m->nb_vars) {
      names.assign(m->var_names.begin(), m->var_names.begin() + k);
      return names;
    }
  }
  std::unordered_set<std::string_view> seen;
  auto add = [&](const String& n) {
    if (seen.insert(n).second) names.push_back(n);
  };
  for (int i = 0; i < a.nb_state_vars; i++) add(a.state_var_names[i]);
  for (int i = 0; i < a.nb_state_vars; i++) add(a.next_state_var_names[i]);
  for (int i = 0; i < a.nb_inputs; i++) add(a.input_names[i]);
  for (int i = 0; i < a.nb_outputs; i++) add(a.output_names[i]);
  for (int i = 0; i < a.nb_locals; i++) add(a.local_names[i]);
  return names;
}

// A target that writes every name as it is: identifiers without a leading
// "_", no keyword, none of the names it adds.
bool plain_names_accepted(const b_automaton& a, const String& module, const char* target, const char* a_target,
                          const std::unordered_set<String>& keywords, const std::set<String>& added)
{
  const String not_identifier = String("is not ") + a_target + " identifier";
  if (!plain_identifier(module, false)) return refuse(target, "module", module, not_identifier);
  if (keywords.count(module)) return refuse(target, "module", module, String("is ") + a_target + " keyword");
  for (const String& n : signal_names(a)) {
    if (!plain_identifier(n, false)) return refuse(target, "signal", n, not_identifier);
    if (keywords.count(n)) return refuse(target, "signal", n, String("is ") + a_target + " keyword");
    if (added.count(n)) return refuse(target, "signal", n, String("is a name the ") + target + " target uses itself");
  }
  return true;
}

}  // namespace

bool plain_identifier(const String& s, bool leading_underscore)
{
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); i++) {
    char c = s[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (i == 0 && !(letter || (c == '_' && leading_underscore))) return false;
    if (!(letter || digit || c == '_')) return false;
  }
  return true;
}

bool c_names_accepted(const b_automaton& a, const String& module)
{
  // Every C name is the module name, "_" and the signal name, so keywords
  // cannot clash; the functions, the node array and the registers'
  // companions can.
  if (!plain_identifier(module, true)) return refuse("C", "module", module, "is not a C identifier");
  std::map<String, String> companion_of;  // "rnext" -> r
  for (int i = 0; i < a.nb_state_vars; i++) companion_of[a.state_var_names[i] + "next"] = a.state_var_names[i];
  std::set<String> loads;  // "<r> <n>": register r is loaded from n
  for (int i = 0; i < a.nb_state_vars; i++) loads.insert(a.state_var_names[i] + " " + a.next_state_var_names[i]);
  for (const String& n : signal_names(a)) {
    if (!plain_identifier(n, true)) return refuse("C", "signal", n, "is not a C identifier");
    if (n == "automaton" || n == "reset_automaton" || n == "def_node")
      return refuse("C", "signal", n, "is a name the C target uses itself");
    // Companions end in "next": other names need no look-up.
    if (n.size() < 4 || n.compare(n.size() - 4, 4, "next") != 0) continue;
    auto c = companion_of.find(n);
    if (c != companion_of.end() && !loads.count(c->second + " " + n))
      return refuse("C", "signal", n, "is a name the C target uses itself (the companion of register " + c->second + ")");
  }
  return true;
}

bool csharp_names_accepted(const b_automaton& a, const String& module)
{
  if (!plain_identifier(module, true)) return refuse("C#", "module", module, "is not a C# identifier");
  if (csharp_keywords.count(module)) return refuse("C#", "module", module, "is a C# keyword");
  for (const String& n : signal_names(a)) {
    if (!plain_identifier(n, true)) return refuse("C#", "signal", n, "is not a C# identifier");
    // React()'s node array is module_def_node, beside its locals.
    if (n == "def_node") return refuse("C#", "signal", n, "is a name the C# target uses itself");
  }

  // The members of the class, each with the signal it stands for ("" for
  // the class's own): two members of one name do not compile.
  const String P = module + "_";
  std::multimap<String, String> members;
  for (const char* m : {"Reset_Automaton", "Reset_Inputs", "Reset_Outputs", "Reset_Registers", "Automaton", "React",
                        "Next"})
    members.emplace(m, "");
  members.emplace(module, "");
  for (int i = 0; i < a.nb_inputs; i++) {
    members.emplace(a.input_names[i], a.input_names[i]);
    members.emplace("P_" + a.input_names[i], a.input_names[i]);
  }
  for (int k = 0; k < a.nb_outputs; k++) {
    members.emplace(a.output_names[k], a.output_names[k]);
    members.emplace("GS_" + a.output_names[k], a.output_names[k]);
  }
  for (int i = 0; i < a.nb_state_vars; i++) {
    members.emplace(P + a.state_var_names[i], a.state_var_names[i]);
    members.emplace(P + a.state_var_names[i] + "next", a.state_var_names[i]);
  }
  for (int i = 0; i < a.nb_inputs + a.nb_outputs; i++) {
    const String& n = i < a.nb_inputs ? a.input_names[i] : a.output_names[i - a.nb_inputs];
    if (csharp_keywords.count(n)) return refuse("C#", "signal", n, "is a C# keyword");
    // A property's setter names its argument value, which would hide the field.
    if (n == "value") return refuse("C#", "signal", n, "is the argument of the class's property setters");
    // Input and output fields are not prefixed: React()'s node array would hide this one.
    if (n == P + "def_node") return refuse("C#", "signal", n, "is a name the C# target uses itself");
  }
  for (auto m = members.begin(); m != members.end(); m = members.upper_bound(m->first)) {
    if (members.count(m->first) < 2) continue;
    String signal;
    for (auto same = members.equal_range(m->first); same.first != same.second; ++same.first)
      if (!same.first->second.empty()) signal = same.first->second;
    return refuse("C#", "signal", signal, "is a name the C# target uses itself (" + m->first + ")");
  }
  return true;
}

bool lustre_names_accepted(const b_automaton& a, const String& module)
{
  // Without inputs the node takes one named useless.
  std::set<String> added;
  if (a.nb_inputs == 0) added.insert("useless");
  return plain_names_accepted(a, module, "LUSTRE", "a LUSTRE", lustre_keywords, added);
}

bool esterel_names_accepted(const b_automaton& a, const String& module)
{
  // The registers run the module my_pre, which the user supplies.
  if (module == "my_pre") return refuse("ESTEREL", "module", module, "is a name the ESTEREL target uses itself");
  return plain_names_accepted(a, module, "ESTEREL", "an ESTEREL", esterel_keywords, std::set<String>());
}

bool miral_names_accepted(const b_automaton& a, const String& module)
{
  // MIRAL's own lexical rules are not known here; only the words of the
  // module itself are kept from names.
  if (miral_words.count(module)) return refuse("MIRAL", "module", module, "is a word of the MIRAL module itself");
  for (const String& n : signal_names(a))
    if (miral_words.count(n)) return refuse("MIRAL", "signal", n, "is a word of the MIRAL module itself");
  return true;
}
