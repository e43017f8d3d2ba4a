// C# target: one class holding the automaton's inputs, outputs and
// registers, with React() computing a step and Next() loading the registers.
#include <deque>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "automaton/b_automaton.h"
#include "base/prefetch.h"
#include "base/view_set.h"
#include "targets/naming.h"
#include "targets/writer_kit.h"

namespace {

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

// Inputs and outputs are fields of the class under their own names; the
// registers (with their "next" companions) and the locals of React() carry
// the module's prefix.
naming_rules csharp_rules(const String& module, const std::set<String>* ports)
{
  naming_rules rules;
  rules.keywords = &csharp_keywords;
  rules.leading_underscore = true;
  rules.bare = ports;
  // A property's setter names its argument value, which would hide the field.
  rules.added = {"value", "Reset_Automaton", "Reset_Inputs", "Reset_Outputs", "Reset_Registers",
                 "Automaton", "React", "Next", module, module + "_def_node"};
  rules.added_everywhere = {"def_node"};  // React()'s node array, beside its locals
  return rules;
}

// The spellings of the signals: when two members of the class meet (an
// input's property, an output's, a register or its companion), the greatest
// of the signals they stand for is renamed, until none meet.
renamings csharp_spellings(const b_automaton& a, const String& module)
{
  std::set<String> ports(a.input_names, a.input_names + a.nb_inputs);
  ports.insert(a.output_names, a.output_names + a.nb_outputs);
  naming_rules rules = csharp_rules(module, &ports);
  const signal_names names(a);
  const String prefix = module + "_";
  for (;;) {
    renamings renamed = spell_names(rules, names);
    // member -> the greatest of the signals it stands for, and whether there
    // are several. The members are views: of the spellings, or of the
    // composed names, which stay put in their deque.
    struct standing
    {
      const String* last = nullptr;
      bool several = false;
    };
    std::deque<String> composed;
    // Each member with the signal it stands for, in this order; they are
    // entered some members ahead of their look-ups, each a cache miss on a
    // large model.
    std::vector<std::pair<std::string_view, const String*>> members;
    members.reserve(ports.size() + static_cast<size_t>(a.nb_inputs + a.nb_outputs + 2 * a.nb_state_vars));
    auto stands = [&](std::string_view member, const String& signal) { members.emplace_back(member, &signal); };
    auto compose = [&](String member) -> std::string_view {
      composed.push_back(std::move(member));
      return composed.back();
    };
    for (const String& n : ports) stands(spelled(renamed, n), n);
    for (int i = 0; i < a.nb_inputs; i++)
      stands(compose("P_" + spelled(renamed, a.input_names[i])), a.input_names[i]);
    for (int k = 0; k < a.nb_outputs; k++)
      stands(compose("GS_" + spelled(renamed, a.output_names[k])), a.output_names[k]);
    for (int i = 0; i < a.nb_state_vars; i++) {
      const String& r = a.state_var_names[i];
      stands(compose(prefix + spelled(renamed, r)), r);
      stands(compose(prefix + spelled(renamed, r) + "next"), r);
    }
    view_map<standing> signals_of(members.size());
    for_each_fetched_ahead<8>(
        members.size(), [&](size_t i) { return signals_of.prefetch(members[i].first); },
        [&](size_t i, uint64_t h) {
          const String& signal = *members[i].second;
          standing& s = *signals_of.emplace(members[i].first, h, standing()).first;
          if (s.last && *s.last != signal) s.several = true;
          if (!s.last || *s.last < signal) s.last = &signal;
        });
    bool again = false;
    signals_of.for_each([&](std::string_view, const standing& member) {
      if (!member.several) return;
      const String& last = *member.last;
      const String& s = spelled(renamed, last);
      again = (ports.count(last) ? rules.added : rules.added_everywhere).insert(s).second || again;
    });
    if (!again) return renamed;
  }
}

// How React() spells every signal: input and output fields as they are,
// register fields with the prefix, a next-state value in the "next"
// companion of its register, a local as a local variable of React().
class csharp_names
{
public:
  // The spellings by variable id, which the manager's renderers read while
  // the equations are written: a variable without an entry is written as
  // prefix + its name, as most locals and every register field are.
  name_spellings spellings;

  csharp_names(const b_automaton& a, const signal_spelling& sp, const String& prefix_)
      : manager(a.wood ? a.wood->manager : nullptr), sp(sp), prefix(prefix_)
  {
    spellings.prefix = prefix;
    if (manager) given.resize(static_cast<size_t>(manager->nb_vars));
    // The members every local's spelling must miss, as views of strings
    // that stay put: the automaton's names and the composed ones in owned.
    view_set members(static_cast<size_t>(2 * a.nb_inputs + 2 * a.nb_outputs + 2 * a.nb_state_vars));
    auto compose = [&](String text) -> const String& {
      owned.push_back(std::move(text));
      return owned.back();
    };
    for (int i = 0; i < a.nb_inputs; i++) compose("P_" + sp(a.input_names[i]));
    for (int k = 0; k < a.nb_outputs; k++) compose("GS_" + sp(a.output_names[k]));
    std::vector<const String*> register_field(static_cast<size_t>(a.nb_state_vars));
    for (int j = 0; j < a.nb_state_vars; j++) {
      register_field[j] = &compose(prefix + sp(a.state_var_names[j]));
      compose(prefix + sp(a.state_var_names[j]) + "next");
    }
    for (int i = 0; i < a.nb_inputs; i++) members.insert(sp(a.input_names[i]));
    for (int k = 0; k < a.nb_outputs; k++) members.insert(sp(a.output_names[k]));
    members.insert_each(owned.begin(), owned.end());

    const std::vector<long> output = indices_named(manager, names_of{a.output_names, a.nb_outputs});
    const std::vector<long> input = indices_named(manager, names_of{a.input_names, a.nb_inputs});
    const std::vector<long> state = indices_named(manager, names_of{a.state_var_names, a.nb_state_vars});
    const std::vector<long> next = indices_named(manager, names_of{a.next_state_var_names, a.nb_state_vars});
    for (int k = 0; k < a.nb_outputs; k++) spell(output[k], a.output_names[k], sp(a.output_names[k]));
    for (int i = 0; i < a.nb_inputs; i++) spell(input[i], a.input_names[i], sp(a.input_names[i]));
    // A register that is also an output is read from its register field.
    for (int j = 0; j < a.nb_state_vars; j++) spell(state[j], a.state_var_names[j], *register_field[j]);
    // A next-state value lives in its register's companion; when several
    // registers share it, in the companion that bears its name, else the first.
    // The last register whose companion bears the name, found in one pass:
    // j below is always the first register loaded from n, so every k that
    // loads from n counts.
    std::unordered_map<std::string_view, int> named_companion;
    for (int k = 0; k < a.nb_state_vars; k++) {
      const String& n = sp(a.next_state_var_names[k]);
      const String& r = sp(a.state_var_names[k]);
      if (n.size() == r.size() + 4 && n.compare(0, r.size(), r) == 0 && n.compare(r.size(), 4, "next") == 0)
        named_companion[n] = k;
    }
    for (int j = 0; j < a.nb_state_vars; j++) {
      const String& n = a.next_state_var_names[j];
      if (spelled(next[j], n)) continue;
      auto named = named_companion.find(sp(n));
      int owner = named == named_companion.end() ? j : named->second;
      spell(next[j], n, prefix + sp(a.state_var_names[owner]) + "next");
    }
    spell_locals(a, members);
    // A variable given no spelling at all is written as its name.
    for (int32_t id = 0; manager && id < manager->nb_vars; id++)
      if (!given[static_cast<size_t>(id)]) spellings[id] = sp.of_variable(manager, id);
  }

  // The spelling of a name; one never given is the name's own spelling.
  // Names asked in their declared order are found without a look-up.
  String of(const String& name) const
  {
    const long index = manager ? manager->Index_var_by_name(name, next_asked) : -1;
    if (index >= 0) {
      next_asked = index + 1;
      const int32_t id = manager->id_of_index[index];
      if (const String* own = spellings.find(id)) return *own;
      return prefix + name;
    }
    auto found = others.find(name);
    return found == others.end() || found->second.empty() ? sp(name) : found->second;
  }

private:
  bddpp_manager* manager;
  const signal_spelling& sp;
  const String prefix;
  std::vector<bool> given;  // by variable id: a spelling was given
  mutable long next_asked = -1;
  // A name without a variable, if any, has its spelling in others.
  std::unordered_map<String, String> others;
  std::deque<String> owned;

  long index_of(const String& name) const
  {
    const long index = manager ? manager->Index_var_by_name(name) : -1;
    return index >= 0 && index < manager->nb_vars ? index : -1;
  }
  // index: of the name's variable, -1 for none (from indices_named for the
  // automaton's arrays, which come in declaration order).
  bool spelled(long index, const String& name) const
  {
    if (index >= 0) return given[static_cast<size_t>(manager->id_of_index[index])];
    auto found = others.find(name);
    return found != others.end() && !found->second.empty();
  }
  void spell(long index, const String& name, String text)
  {
    if (index < 0)
      others[name] = std::move(text);
    else
      spell_variable(manager->id_of_index[index], name, text);
  }
  void spell_variable(int32_t id, const String& name, const String& text)
  {
    given[static_cast<size_t>(id)] = true;
    // The default spelling (prefix + the name as the model holds it) needs no
    // entry, unless one is there to replace.
    if (text.size() == prefix.size() + name.size() && text.compare(0, prefix.size(), prefix) == 0 &&
        text.compare(prefix.size(), String::npos, name) == 0) {
      if (spellings.find(id)) spellings[id] = text;
      return;
    }
    spellings[id] = text;
  }

  // Locals must not hide a member of the class nor meet one another: each is
  // prefix + its name, with "_" added until it is taken by none of them. The
  // spellings taken are the members, the locals' plain spellings (prefix +
  // name, found through the name's variable) and the few others (in longer).
  void spell_locals(const b_automaton& a, const view_set& members)
  {
    std::vector<bool> plain(given.size());  // by variable id: local spelt prefix + its name
    view_set longer;
    // Whether the local spelt name is one whose spelling is plain.
    String written;
    auto plain_local = [&](std::string_view name) {
      if (!sp.name_written_as(String(name), written)) return false;
      const long index = index_of(written);
      return index >= 0 && plain[static_cast<size_t>(manager->id_of_index[index])];
    };
    long next = -1;  // the locals were declared last, in this order
    String s;        // the spelling tried, its room kept from one local to the next
    auto met = [&](const String& spelling, uint64_t hash) {
      return members.count(spelling, hash) || (longer.size() != 0 && longer.count(spelling));
    };
    // The plain spellings are looked for among the members some locals
    // ahead: on a large model each is a cache miss.
    String fetched;
    auto plain_spelling = [&](size_t l) {
      fetched.assign(prefix).append(sp(a.local_names[l]));
      return members.prefetch(fetched);
    };
    for_each_fetched_ahead<8>(static_cast<size_t>(a.nb_locals), plain_spelling, [&](size_t l, uint64_t plain_hash) {
      const String& name = a.local_names[l];
      const String& spelt = sp(name);
      const long index = manager ? manager->Index_var_by_name(name, next) : -1;
      if (index >= 0) next = index + 1;
      const int32_t id = index >= 0 ? manager->id_of_index[index] : -1;
      s.assign(prefix).append(spelt);
      // The plain spelling is taken by a local only if that local is this one.
      bool taken = met(s, plain_hash) || (id >= 0 && plain[static_cast<size_t>(id)]);
      while (taken) {
        s += "_";
        taken = met(s, view_hash(s)) || plain_local(std::string_view(s).substr(prefix.size()));
      }
      if (id >= 0 && s.size() == prefix.size() + spelt.size()) {
        plain[static_cast<size_t>(id)] = true;
      } else {
        owned.push_back(s);
        longer.insert(owned.back());
      }
      if (id >= 0)
        spell_variable(id, name, s);
      else
        others[name] = s;
    });
  }
};

// The equations in evaluation order, one node line per new BDD node, as C#.
void put_csharp_equations(std::ostream& out, Bddexpressionwood* wood, const String& node_array)
{
  bddpp_manager* m = wood ? wood->manager : nullptr;
  if (!m) return;
  m->Bdd_global_clear_marks();
  static const String or_op = " || ", and_op = " && ", not_open = "!", none = "", false_const = "false",
                      terminator = ";";
  String line;
  write_equations(out, *wood, [&](Bddexpression& e, String& text) {
    line.clear();
    if (equation_complete(e)) {
      line = "   ";
      m->append_name(line, e.bdd_var.root->var_id);
      if (m->Bdd_is_var(e.bdd_exp)) {
        line += "= ";
        m->append_name(line, e.bdd_exp.root->var_id);
        line += ';';
      } else {
        m->append_node_for_eval(text, or_op, and_op, not_open, none, none, none, false_const, terminator,
                                node_array, e.bdd_exp.node());
        line += e.bdd_exp.link_type() == 1 ? "= " : "= !";
        line += node_array;
        line += '[';
        line += std::to_string(e.bdd_exp.node()->number);
        line += "];";
      }
    }
    line += '\n';
    text += line;  // after the node lines
  });
}

// The rule between the parts of the class.
const String rule = "//" + String(77, '.');

// One C# class being written.
struct csharp_writer
{
  b_automaton& a;
  std::ostream& out;
  const signal_spelling& sp;
  const String module;      // the class name, spelled as a C# identifier
  const String prefix;      // before register fields and locals
  const String node_array;  // the BDD node values of one step

  csharp_writer(b_automaton& a, std::ostream& out, const signal_spelling& sp, const String& module)
      : a(a), out(out), sp(sp), module(module), prefix(module + "_"), node_array(module + "_def_node")
  {
  }

  void head();
  void input_fields();
  void input_properties();
  void output_fields();
  void register_fields();
  void constructor();
  void output_properties();
  void reset_methods();
  void automaton_method();
  void react_method();
  void next_method();
};

void csharp_writer::head()
{
  write_template(out, R"($rule
// Libraries :
$rule

 using System; 
$rule
// Class :
$rule

 public class $module
 {
$rule
// private attributs:
$rule

)",
                 {{"rule", rule}, {"module", module}});
}

void csharp_writer::input_fields()
{
  out << "// private input variables :\n\n";
  if (a.nb_inputs > 0) {
    for (int i = 0; i < a.nb_inputs; i++) out << "private bool " << sp(a.input_names[i]) << ";\n";
    out << '\n';
  } else {
    out << "// No inputs ...\n";
  }
  out << "\n\n";
}

void csharp_writer::input_properties()
{
  out << "// get & set methods for inputs from the FSM inputs :\n\n";
  for (int i = 0; i < a.nb_inputs; i++)
    write_template(out, R"( public bool P_$x
 {

   get {
   return $x;

      }

   set {
     if (value != $x){
        $x = value;

      }
    }
  }

)",
                   {{"x", sp(a.input_names[i])}});
  out << "\n\n";
}

void csharp_writer::output_fields()
{
  out << "// private output variables :\n";
  if (a.nb_outputs > 0) {
    for (int k = 0; k < a.nb_outputs; k++) out << "private bool " << sp(a.output_names[k]) << ";\n";
    out << '\n';
  } else {
    out << "// No output ...\n";
  }
  out << "\n\n";
}

void csharp_writer::register_fields()
{
  out << "// private registers variables :\n\n";
  if (a.nb_state_vars > 0) {
    out << "private bool " << prefix << sp(a.state_var_names[0]);
    for (int i = 1; i < a.nb_state_vars; i++) out << ",\n   " << prefix << sp(a.state_var_names[i]);
    for (int i = 0; i < a.nb_state_vars; i++) out << ",\n   " << prefix << sp(a.state_var_names[i]) << "next";
    out << ";\n\n";
  }
  out << "\n\n";
}

void csharp_writer::constructor()
{
  write_template(out, R"($rule
//The constructor :
$rule

public $module()
{

  Reset_Automaton();

}

$rule
//The methods :
$rule

)",
                 {{"rule", rule}, {"module", module}});
}

void csharp_writer::output_properties()
{
  out << "// get & set methods for outputs from the FSM inputs :\n\n";
  for (int k = 0; k < a.nb_outputs; k++)
    write_template(out, R"( public bool GS_$o
 {

   get {
   return $o;

      }

   set {
     if (value !=  $o){
       $o = value;

      }
    }
  }

)",
                   {{"o", sp(a.output_names[k])}});
  out << "\n\n";
}

void csharp_writer::reset_methods()
{
  out << R"(// Initialisation of the automaton:

 private void Reset_Automaton()
 {

  Reset_Inputs();
  Reset_Outputs();
  Reset_Registers();

 }

// Initialisation methods of the automaton boolean inputs:

 private void Reset_Inputs()
 {

)";
  for (int i = 0; i < a.nb_inputs; i++) out << "   " << sp(a.input_names[i]) << " = false;\n\n";
  out << R"( }

// Initialisation methods of the automaton boolean outputs:

 private void Reset_Outputs()
 {

)";
  for (int k = 0; k < a.nb_outputs; k++) out << "   " << sp(a.output_names[k]) << " = false;\n\n";
  out << R"( }

// Initialisation methods of the automaton boolean registers:

 private void Reset_Registers()
 {

)";
  for (int i = 0; i < a.nb_state_vars; i++)
    out << "  " << prefix << sp(a.state_var_names[i]) << " = " << initial_word(a.initial_values[i], "!false", "false")
        << ";\n\n";
  out << " }\n\n";
}

void csharp_writer::automaton_method()
{
  out << R"(// FSM Transition methods:

public void Automaton()
 {

  React();
  Next();
  Reset_Inputs();

 }

)";
}

// React(): locals, node array, equations, then every companion that the
// equations did not fill and every output that is a register.
void csharp_writer::react_method()
{
  out << R"(// Next state method computing:

private void  React()
 {

)";
  csharp_names names(a, sp, prefix);
  bddpp_manager* manager = a.manager_associe();
  if (a.nb_locals > 0) {
    String line = "  bool ";
    write_names(out, line, names_of{a.local_names, a.nb_locals}, ", ",
                [&](const String& l) { return names.of(l) + " = false"; });
    out << line << ";\n\n";
  }
  out << "  bool[] " << node_array << " = new bool[" << (manager ? manager->Bdd_total_size() : 0) << "];\n";
  if (a.nb_equ_def() > 0) {
    out << "// internal definitions \n";
    {
      respelling spelled(manager, names.spellings);
      put_csharp_equations(out, a.wood, node_array);
    }
    out << '\n';
  }
  bool copies = false;
  for (int i = 0; i < a.nb_state_vars; i++) {
    const String companion = prefix + sp(a.state_var_names[i]) + "next";
    const String& value = names.of(a.next_state_var_names[i]);
    if (value != companion) {
      out << "  " << companion << " = " << value << ";\n";
      copies = true;
    }
  }
  for (int k = 0; k < a.nb_outputs; k++) {
    const String& o = a.output_names[k];
    if (names.of(o) != sp(o)) {
      out << "  " << sp(o) << " = " << names.of(o) << ";\n";
      copies = true;
    }
  }
  if (copies) out << '\n';
  out << " }\n\n";
}

void csharp_writer::next_method()
{
  out << R"(// Changing method X=Xnext

private void Next()
 {

)";
  for (int i = 0; i < a.nb_state_vars; i++)
    out << "  " << prefix << sp(a.state_var_names[i]) << " = " << prefix << sp(a.state_var_names[i]) << "next;\n";
  if (a.nb_state_vars > 0) out << '\n';
  out << " }\n\n}\n";
}

}  // namespace

void b_automaton::CSHARP_put(std::ostream& out, int level, const String& name)
{
  (void)level;
  const String module = module_name(name);
  const String spelled_module = spelled(spell_names(csharp_rules("", nullptr), {module}), module);
  const signal_spelling sp(csharp_spellings(*this, spelled_module));
  write_renamings(out, module, spelled_module, sp.renamed(), "//");
  csharp_writer file(*this, out, sp, spelled_module);
  file.head();
  file.input_fields();
  file.input_properties();
  file.output_fields();
  file.register_fields();
  file.constructor();
  file.output_properties();
  file.reset_methods();
  file.automaton_method();
  file.react_method();
  file.next_method();
}
