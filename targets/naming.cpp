#include "targets/naming.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "automaton/b_automaton.h"
#include "base/view_set.h"

const std::vector<const char*>& cpp_keywords()
{
  static const std::vector<const char*> words = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "co_await", "co_return", "co_yield", "compl", "concept",
    "const", "const_cast", "consteval", "constexpr", "constinit", "continue", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};
  return words;
}

namespace {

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

const identifier_bytes bytes;

// "@" is a letter where the rules say so.
bool in_name(char c, const naming_rules& rules)
{
  return bytes.kind[static_cast<unsigned char>(c)] || (rules.at_sign && c == '@');
}

bool starts_name(char c, const naming_rules& rules)
{
  unsigned char k = bytes.kind[static_cast<unsigned char>(c)];
  return (k & identifier_bytes::letter) || (rules.leading_underscore && (k & identifier_bytes::underscore)) ||
         (rules.at_sign && c == '@');
}

// The words the rules reserve, as views of the rules' strings, so that a
// name is checked without a copy. A name whose length and first byte no
// reserved word has is none of them, which settles nearly every name
// without a hash.
class reserved_words
{
public:
  explicit reserved_words(const naming_rules& rules) : shape(64 * 256)
  {
    for (const String& w : rules.added_everywhere) add(everywhere, w);
    if (rules.keywords)
      for (const String& w : *rules.keywords) add(when_bare, w);
    for (const String& w : rules.added) add(when_bare, w);
  }
  // Whether s, for a name written bare or not, is one the file cannot take.
  bool hold(std::string_view s, bool bare) const
  {
    if (!shape[shape_of(s)]) return false;
    return everywhere.count(s) || (bare && when_bare.count(s));
  }

private:
  view_set everywhere, when_bare;  // added_everywhere; keywords and added
  std::vector<bool> shape;         // length (from 63 on, as one) by first byte
  static size_t shape_of(std::string_view w)
  {
    return (w.size() < 63 ? w.size() : 63) * 256 + (w.empty() ? 0 : static_cast<unsigned char>(w[0]));
  }
  void add(view_set& set, const String& w)
  {
    set.insert(w);
    shape[shape_of(w)] = true;
  }
};

// The identifier a name becomes before any clash is looked at.
String legal_form(const naming_rules& rules, const reserved_words& words, const String& name)
{
  String s;
  s.reserve(name.size() + 4);
  for (char c : name) s += in_name(c, rules) ? c : '_';
  if (s.empty() || !starts_name(s[0], rules)) s = rules.prefix + s;
  if (words.hold(s, true)) s += rules.suffix;
  return s;
}

}  // namespace

bool plain_identifier(std::string_view s, const naming_rules& rules)
{
  if (s.empty() || !starts_name(s[0], rules)) return false;
  for (size_t i = 1; i < s.size(); i++)
    if (!in_name(s[i], rules)) return false;
  return true;
}

namespace {

// The spellings for a set of names walked by names.for_each (a name may come
// more than once).
template <class Names>
renamings spell_names_of(const naming_rules& rules, const Names& names)
{
  // The names kept as they are are taken first, so that no mapped name can
  // take one of them; the others are mapped in byte order. Most models map
  // none, and then no set of the names is built.
  // Whether a name is written bare is asked only of a keyword or an added
  // name: the other names are kept whenever they are plain.
  const reserved_words words(rules);
  auto kept = [&](std::string_view v) {
    if (!plain_identifier(v, rules)) return false;
    if (!words.hold(v, true)) return true;
    if (words.hold(v, false)) return false;
    return rules.bare != nullptr && rules.bare->count(String(v)) == 0;
  };
  std::vector<std::string_view> to_map;
  names.for_each([&](std::string_view n) {
    if (!kept(n)) to_map.push_back(n);
  });
  if (to_map.empty()) return renamings();
  std::sort(to_map.begin(), to_map.end());
  to_map.erase(std::unique(to_map.begin(), to_map.end()), to_map.end());
  // Taken names are views of strings that stay put: the rules', the names',
  // the spellings in the result.
  view_set taken(names.size() + rules.added.size() + rules.added_everywhere.size());
  for (const String& n : rules.added) taken.insert(n);
  for (const String& n : rules.added_everywhere) taken.insert(n);
  names.for_each([&](std::string_view n) {
    if (kept(n)) taken.insert(n);
  });
  renamings renamed;
  for (std::string_view n : to_map) {
    const String form = legal_form(rules, words, String(n));
    String s = form;
    for (int k = 1; taken.count(s) || words.hold(s, true); k++) s = form + std::to_string(k);
    taken.insert(renamed.emplace(String(n), std::move(s)).first->second);
  }
  return renamed;
}

// A list of names, walked as signal_names walks the automaton's.
struct listed_names
{
  const std::vector<std::string_view>& names;
  size_t size() const { return names.size(); }
  template <class Visit>
  void for_each(Visit visit) const
  {
    for (std::string_view n : names) visit(n);
  }
};

}  // namespace

renamings spell_names(const naming_rules& rules, const signal_names& names) { return spell_names_of(rules, names); }

renamings spell_names(const naming_rules& rules, const std::vector<std::string_view>& names)
{
  return spell_names_of(rules, listed_names{names});
}

const String& spelled(const renamings& renamed, const String& s)
{
  if (renamed.empty()) return s;
  auto r = renamed.find(s);
  return r == renamed.end() ? s : r->second;
}

signal_names::signal_names(const b_automaton& a)
    : locals(a.local_names), local_count(static_cast<size_t>(a.nb_locals))
{
  others.reserve(static_cast<size_t>(2 * a.nb_state_vars + a.nb_inputs + a.nb_outputs));
  // The locals, the bulk of a large model, are distinct (the declaration
  // holds them once each): they are looked up in the set of the others,
  // never entered, unless the declaration found them apart from the others.
  view_set seen(static_cast<size_t>(2 * a.nb_state_vars + a.nb_inputs + a.nb_outputs));
  auto add = [&](const String* group, int count) {
    seen.insert_each(group, group + count, [&](const String& n) { others.push_back(n); });
  };
  add(a.state_var_names, a.nb_state_vars);
  add(a.next_state_var_names, a.nb_state_vars);
  add(a.input_names, a.nb_inputs);
  add(a.output_names, a.nb_outputs);
  count = others.size() + local_count;
  if (a.locals_apart) return;
  local_repeats.assign(local_count, false);
  for (size_t i = 0; i < local_count; i++)
    if (seen.count(locals[i])) {
      local_repeats[i] = true;
      count--;
    }
}

void write_renamings(std::ostream& out, const String& module, const String& module_spelled,
                     const renamings& renamed, const char* open, const char* close)
{
  if (module == module_spelled && renamed.empty()) return;
  if (module != module_spelled)
    out << open << " module " << module << " is written " << module_spelled << close << '\n';
  for (const auto& r : renamed) out << open << ' ' << r.first << " is written " << r.second << close << '\n';
  out << '\n';
}

signal_spelling::signal_spelling(renamings renamed) : renamed_(std::move(renamed))
{
  for (const auto& r : renamed_) back.emplace(r.second, r.first);
}

bool signal_spelling::name_written_as(const String& s, String& name) const
{
  auto b = back.find(s);
  if (b != back.end()) {
    name = b->second;
    return true;
  }
  if (renamed_.count(s)) return false;
  name = s;
  return true;
}

name_spellings signal_spelling::by_variable(bddpp_manager* m) const
{
  name_spellings table;
  if (!m) return table;
  for (const auto& r : renamed_) {
    const long index = m->Index_var_by_name(r.first);
    if (index >= 0 && index < m->nb_vars) table[m->id_of_index[index]] = r.second;
  }
  return table;
}

respelling::respelling(bddpp_manager* m)
    : manager(m), before(m ? m->spelling : nullptr), over_before(true)
{
}

respelling::respelling(bddpp_manager* m, name_spellings spellings)
    : manager(m), before(m ? m->spelling : nullptr), over_before(false)
{
  table.swap(spellings);
  // An empty table spells nothing: the names are written as they are.
  if (manager) manager->spelling = table.empty() ? nullptr : this;
}

String& respelling::operator[](int32_t id)
{
  // Starts from what is written now (a wrapped name keeps its wrap).
  String written;
  manager->append_name(written, id);
  String& s = table[id];
  s = std::move(written);
  manager->spelling = this;
  return s;
}

written_name respelling::written(int32_t id, const String& name) const
{
  if (const String* own = table.find(id)) return {std::string_view(), *own, std::string_view()};
  if (over_before) return before ? before->written(id, name) : written_name{std::string_view(), name, std::string_view()};
  if (table.wrapped(id)) return {table.wrap_open, name, table.wrap_close};
  return {table.prefix, name, std::string_view()};
}

respelling::~respelling()
{
  if (manager) manager->spelling = before;
}

std::vector<std::reference_wrapper<const String>> names_besides_ports(const b_automaton& a,
                                                                       std::initializer_list<name_group> groups)
{
  // Looked up, never walked: views of the automaton's names in hash sets.
  // The locals, the bulk of a large model, are distinct and no port (the
  // declaration holds them once each): they are never entered, only looked
  // up among the few others, and those that meet one are remembered.
  size_t few = static_cast<size_t>(a.nb_inputs + a.nb_outputs);
  for (const name_group& g : groups)
    if (g.first != a.local_names) few += static_cast<size_t>(g.second);
  view_set declared(few), local_others;
  if (!a.locals_apart) {
    view_set others(few);
    for (const name_group& g : groups)
      if (g.first != a.local_names) others.insert_each(g.first, g.first + g.second);
    for (int l = 0; l < a.nb_locals; l++)
      if (others.count(a.local_names[l])) local_others.insert(a.local_names[l]);
  }
  declared.insert_each(a.input_names, a.input_names + a.nb_inputs);
  declared.insert_each(a.output_names, a.output_names + a.nb_outputs);
  // Room for every name at once: growing by steps would hold the old block
  // and the new side by side, on a large model at the peak of the run.
  std::vector<std::reference_wrapper<const String>> names;
  size_t at_most = 0;
  for (const name_group& g : groups) at_most += static_cast<size_t>(g.second);
  names.reserve(at_most);
  auto add = [&](const String& name) { names.push_back(name); };
  bool locals_done = false;
  for (const name_group& g : groups) {
    if (g.first == a.local_names) {
      // A local another group holds may be written there already.
      for (int n = 0; n < g.second; n++)
        if (a.locals_apart || !declared.count(g.first[n])) names.push_back(g.first[n]);
      locals_done = true;
    } else if (!locals_done || local_others.size() == 0) {
      declared.insert_each(g.first, g.first + g.second, add);
    } else {
      for (int n = 0; n < g.second; n++) {
        const String& name = g.first[n];
        if (local_others.count(name)) continue;  // written with the locals
        if (declared.insert(name)) add(name);
      }
    }
  }
  return names;
}
