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

// The renamed names with their spellings; a name not in it is written as it is.
using renamings = std::map<String, String>;

// Letters, digits and "_", not starting with a digit (nor with "_" unless
// the rules allow it); "@" among the letters when the rules say so.
bool plain_identifier(std::string_view s, const naming_rules& rules);

// Every distinct signal name of the automaton, registers first, walked in
// place in the automaton's names (valid while they are not respelled). A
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

// While it lives, the automaton and its manager hold the spelled names (the
// writers then write names as they find them); the names as read are back on
// every path out. Does nothing when nothing is renamed.
class spelled_signals
{
public:
  spelled_signals(b_automaton& a, const renamings& renamed);
  ~spelled_signals();
  spelled_signals(const spelled_signals&) = delete;
  spelled_signals& operator=(const spelled_signals&) = delete;

private:
  b_automaton& a;
  const renamings& renamed;
  std::map<String, String> back;  // spelling -> name as read
  void respell(const std::function<const String&(const String&)>& spell);
};

// The names of the groups (array, count), in the order given, each once and
// none that is an input or an output: the signals a module declares besides
// its ports. Views of the automaton's own strings.
using name_group = std::pair<const String*, int>;
std::vector<std::reference_wrapper<const String>> names_besides_ports(const b_automaton& a,
                                                                       std::initializer_list<name_group> groups);

#endif
