// How a code target makes every name of a model a legal identifier of its
// language. A name the language takes as it is, that clashes with nothing
// the file declares itself, is written unchanged; any other is mapped:
// bytes outside the identifier alphabet become "_", a prefix goes before a
// first byte that cannot start a name, a suffix after a keyword or a name the
// file adds itself, and a mapped name that meets another name of the file
// takes the smallest free number after it. The mapping depends only on the
// set of names (not on their order) and never gives two names one spelling.
#ifndef KREVIN_NAMING_H
#define KREVIN_NAMING_H

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/Stringpp.h"
#include "bdd/bddpp.h"

class b_automaton;

// One target's rules for the names of one file.
struct naming_rules
{
  const std::unordered_set<String>* keywords = nullptr;  // the language's reserved words
  std::set<String> added;                                // names the file declares itself
  // When given, only these names are written bare (the others after a
  // prefix of the target's): keywords and added names matter to them alone,
  // added_everywhere to every name.
  const std::set<String>* bare = nullptr;
  std::set<String> added_everywhere;
  bool leading_underscore = false;                       // "_" may start a name
  bool at_sign = false;  // "@" is a letter, as in the names the reader has always taken
  const char* prefix = "n_";  // before a name whose first byte cannot start one
  const char* suffix = "_";   // after a keyword or an added name
};

// C++'s reserved words (C's among them, but restrict), for the files a C++
// compiler reads.
const std::vector<const char*>& cpp_keywords();

// The renamed names with their spellings; a name not in it is written as it is.
using renamings = std::map<String, String>;

// Letters, digits and "_", not starting with a digit (nor with "_" unless
// the rules allow it); "@" among the letters when the rules say so.
bool plain_identifier(std::string_view s, const naming_rules& rules);

// Every distinct signal name of the automaton, registers first, walked in
// place in the automaton's names. A
// list of views of them would be the largest block a writer adds on a large
// model, 16 bytes a name: only the few names that are no locals are listed.
class signal_names
{
public:
  explicit signal_names(const b_automaton& a);
  size_t size() const { return count; }
  template <class Visit>
  void for_each(Visit visit) const
  {
    for (std::string_view n : others) visit(n);
    for (size_t i = 0; i < local_count; i++)
      if (local_repeats.empty() || !local_repeats[i]) visit(std::string_view(locals[i]));
  }

private:
  std::vector<std::string_view> others;  // registers, next states, inputs, outputs, each once
  const String* locals;
  size_t local_count;
  std::vector<bool> local_repeats;  // the locals also among the others; empty when apart
  size_t count = 0;
};

// The spelling of every name of names under rules: the names it renames.
renamings spell_names(const naming_rules& rules, const signal_names& names);
renamings spell_names(const naming_rules& rules, const std::vector<std::string_view>& names);

// s as renamed gives it.
const String& spelled(const renamings& renamed, const String& s);

// The renamings, one line each ("<open> a[3] is written a_3_<close>"), then
// an empty line; nothing when there are none. The module's line comes first.
// Line comments keep any name from ending the comment early.
void write_renamings(std::ostream& out, const String& module, const String& module_spelled,
                     const renamings& renamed, const char* open, const char* close = "");

// Spellings of variables by id. A table of strings by id would weigh as
// much as the names, where a target often respells few of a large model's
// names (its ports, say): each id has a 32-bit slot, and only the ids
// respelt a string. A variable without a spelling is written as prefix + its
// name; one marked wrapped as wrap_open + its name + wrap_close (a language's
// escaped form of names, when a great many need it).
class name_spellings
{
public:
  String prefix;
  String wrap_open, wrap_close;

  bool empty() const { return texts.empty() && prefix.empty() && !any_wrapped; }
  // The spelling of id, or null (an empty spelling is none).
  const String* find(int32_t id) const
  {
    const uint32_t k = slot_of(id);
    if (k == 0 || k == wrapped_slot) return nullptr;
    const String& s = texts[k - 1];
    return s.empty() ? nullptr : &s;
  }
  bool wrapped(int32_t id) const { return slot_of(id) == wrapped_slot; }
  // The spelling of id (0 <= id), made empty if it had none (or was
  // wrapped). The reference stays valid while the table lives.
  String& operator[](int32_t id)
  {
    const size_t k = static_cast<size_t>(id);
    if (k >= slot.size()) slot.resize(k + 1);
    if (slot[k] == 0 || slot[k] == wrapped_slot) {
      texts.emplace_back();
      slot[k] = static_cast<uint32_t>(texts.size());
    }
    return texts[slot[k] - 1];
  }
  // Marks id (0 <= id) wrapped, in place of any spelling.
  void wrap(int32_t id)
  {
    const size_t k = static_cast<size_t>(id);
    if (k >= slot.size()) slot.resize(k + 1);
    slot[k] = wrapped_slot;
    any_wrapped = true;
  }
  void swap(name_spellings& o)
  {
    prefix.swap(o.prefix);
    wrap_open.swap(o.wrap_open);
    wrap_close.swap(o.wrap_close);
    slot.swap(o.slot);
    texts.swap(o.texts);
    std::swap(any_wrapped, o.any_wrapped);
  }

private:
  static const uint32_t wrapped_slot = UINT32_MAX;
  std::vector<uint32_t> slot;  // by id: 1 + the place of its text, wrapped_slot, or 0 for none
  std::deque<String> texts;    // never moved, so references stay
  bool any_wrapped = false;
  uint32_t slot_of(int32_t id) const
  {
    return id < 0 || static_cast<size_t>(id) >= slot.size() ? 0 : slot[static_cast<size_t>(id)];
  }
};

// One file's spelling of the model's signals, which its writer asks for each
// name it writes: the model keeps its names as read. A name not renamed is
// written as it is.
class signal_spelling
{
public:
  explicit signal_spelling(renamings renamed = renamings());
  // The spelling of a name (any name: one not renamed is itself).
  const String& operator()(const String& name) const { return spelled(renamed_, name); }
  // The spelling of the variable id of m.
  const String& of_variable(const bddpp_manager* m, int32_t id) const { return (*this)(m->var_names[id]); }
  const renamings& renamed() const { return renamed_; }
  bool empty() const { return renamed_.empty(); }
  // The name written as s: false when there is none (s is renamed, and no
  // name is renamed to s).
  bool name_written_as(const String& s, String& name) const;
  // The spellings by variable of m, for the manager's renderers: an entry for
  // each variable renamed.
  name_spellings by_variable(bddpp_manager* m) const;

private:
  renamings renamed_;
  std::map<String, String> back;  // spelling -> name, for the renamed names
};

// While it lives, the manager's renderers write variables by the spellings
// held here; the spelling in force before is back on every path out. This is
// how the renderers learn a file's spellings: nothing else of the model
// changes. Without spellings given, it writes as the spelling in force (or
// the names themselves) but for the entries asked for through [].
class respelling : public variable_spelling
{
public:
  explicit respelling(bddpp_manager* manager);
  respelling(bddpp_manager* manager, name_spellings spellings);
  ~respelling() override;
  respelling(const respelling&) = delete;
  respelling& operator=(const respelling&) = delete;

  // The spelling of id, to change.
  String& operator[](int32_t id);
  written_name written(int32_t id, const String& name) const override;

private:
  bddpp_manager* manager;
  const variable_spelling* before;  // in force before, and again after
  bool over_before;                 // given no spellings: before's, but for the entries changed
  name_spellings table;
};

// The name the renderers write for the variable id, without any prefix or
// wrap of the spelling in force.
inline String display_name(const bddpp_manager* m, int32_t id) { return String(m->name_written(id).name); }

// The names of the groups (array, count), in the order given, each once and
// none that is an input or an output: the signals a module declares besides
// its ports. Views of the automaton's own strings.
using name_group = std::pair<const String*, int>;
std::vector<std::reference_wrapper<const String>> names_besides_ports(const b_automaton& a,
                                                                       std::initializer_list<name_group> groups);

#endif
