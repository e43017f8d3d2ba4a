#include "targets/name_rules.h"

#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "automaton/b_automaton.h"
#include "base/view_set.h"

namespace {

// Keyword sets are only asked whether they hold a name, for every name. No
// word of these sets has a digit: in_words skips names that have one.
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

// The bytes of identifiers, by kind (0 for any other byte).
struct identifier_bytes
{
  enum { letter = 1, digit = 2, underscore = 4 };
  unsigned char kind[256] = {};
  identifier_bytes()
  {
    for (int c = 'a'; c <= 'z'; c++) kind[c] = letter;
    for (int c = 'A'; c <= 'Z'; c++) kind[c] = letter;
    for (int c = '0'; c <= '9'; c++) kind[c] = digit;
    kind[static_cast<unsigned char>('_')] = underscore;
  }
};

// No keyword or word of a target has a digit: most generated names need no
// look-up at all.
bool has_digit(const String& s)
{
  for (char c : s)
    if (c >= '0' && c <= '9') return true;
  return false;
}

bool in_words(const std::unordered_set<String>& words, const String& s)
{
  return !has_digit(s) && words.count(s) != 0;
}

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
    if (in_words(keywords, n)) return refuse(target, "signal", n, String("is ") + a_target + " keyword");
    if (!added.empty() && added.count(n))
      return refuse(target, "signal", n, String("is a name the ") + target + " target uses itself");
  }
  return true;
}

}  // namespace

bool plain_identifier(const String& s, bool leading_underscore)
{
  // Asked for every name by several targets: one table look-up a byte.
  static const identifier_bytes bytes;
  if (s.empty()) return false;
  unsigned char first = bytes.kind[static_cast<unsigned char>(s[0])];
  if (!(first & identifier_bytes::letter) && !(leading_underscore && (first & identifier_bytes::underscore)))
    return false;
  for (size_t i = 1; i < s.size(); i++)
    if (!bytes.kind[static_cast<unsigned char>(s[i])]) return false;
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
  const String prefix = module + "_";
  std::vector<std::pair<String, String>> members;
  members.reserve(8 + 2 * static_cast<size_t>(a.nb_inputs + a.nb_outputs + a.nb_state_vars));
  for (const char* m : {"Reset_Automaton", "Reset_Inputs", "Reset_Outputs", "Reset_Registers", "Automaton", "React",
                        "Next"})
    members.emplace_back(m, "");
  members.emplace_back(module, "");
  for (int i = 0; i < a.nb_inputs; i++) {
    members.emplace_back(a.input_names[i], a.input_names[i]);
    members.emplace_back("P_" + a.input_names[i], a.input_names[i]);
  }
  for (int k = 0; k < a.nb_outputs; k++) {
    members.emplace_back(a.output_names[k], a.output_names[k]);
    members.emplace_back("GS_" + a.output_names[k], a.output_names[k]);
  }
  for (int i = 0; i < a.nb_state_vars; i++) {
    members.emplace_back(prefix + a.state_var_names[i], a.state_var_names[i]);
    members.emplace_back(prefix + a.state_var_names[i] + "next", a.state_var_names[i]);
  }
  // The vector does not move once filled, so views of its names hold.
  view_set member_names(members.size());
  bool clash = false;
  for (const auto& m : members) clash = !member_names.insert(m.first) || clash;
  for (int i = 0; i < a.nb_inputs + a.nb_outputs; i++) {
    const String& n = i < a.nb_inputs ? a.input_names[i] : a.output_names[i - a.nb_inputs];
    if (in_words(csharp_keywords, n)) return refuse("C#", "signal", n, "is a C# keyword");
    // A property's setter names its argument value, which would hide the field.
    if (n == "value") return refuse("C#", "signal", n, "is the argument of the class's property setters");
    // Input and output fields are not prefixed: React()'s node array would hide this one.
    if (n == prefix + "def_node") return refuse("C#", "signal", n, "is a name the C# target uses itself");
  }
  if (!clash) return true;
  // The first clashing name in byte order, with the last signal among its members.
  std::multimap<String, String> by_name(members.begin(), members.end());
  for (auto m = by_name.begin(); m != by_name.end(); m = by_name.upper_bound(m->first)) {
    if (by_name.count(m->first) < 2) continue;
    String signal;
    for (auto same = by_name.equal_range(m->first); same.first != same.second; ++same.first)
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
    if (in_words(miral_words, n)) return refuse("MIRAL", "signal", n, "is a word of the MIRAL module itself");
  return true;
}

std::vector<std::reference_wrapper<const String>> names_besides_ports(const b_automaton& a,
                                                                       std::initializer_list<name_group> groups)
{
  // Looked up, never walked: views of the automaton's names in a hash set.
  size_t count = static_cast<size_t>(a.nb_inputs + a.nb_outputs);
  for (const name_group& g : groups) count += static_cast<size_t>(g.second);
  view_set declared(count);
  for (int i = 0; i < a.nb_inputs; i++) declared.insert(a.input_names[i]);
  for (int k = 0; k < a.nb_outputs; k++) declared.insert(a.output_names[k]);
  std::vector<std::reference_wrapper<const String>> names;
  for (const name_group& g : groups)
    for (int n = 0; n < g.second; n++)
      if (declared.insert(g.first[n])) names.push_back(g.first[n]);
  return names;
}
