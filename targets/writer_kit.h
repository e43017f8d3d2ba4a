// What every writer shares: the walk over the equations in evaluation order,
// the module name, name lists and initial-value words (the spelling of names
// is targets/naming.h's).
#ifndef KREVIN_WRITER_KIT_H
#define KREVIN_WRITER_KIT_H

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "automaton/b_automaton.h"
#include "base/Stringpp.h"
#include "base/prefetch.h"
#include "targets/naming.h"

// The module a file describes: the last component of the base name (a
// directory in the base name places the files; it is no part of the name).
String module_name(const String& base);

// Whether an equation has both members, as every writer needs to print it.
bool equation_complete(const Bddexpression& e);

// The index of each of the names' variables, -1 for a name of none. The
// automaton's name arrays come in the order their variables were declared:
// each name is compared with the variable after the one before it, a read
// in declaration order, and looked up only when that is not it. On a large
// model each look-up is a cache miss or two.
template <class Names>
std::vector<long> indices_named(bddpp_manager* m, const Names& names)
{
  std::vector<long> indices;
  long next = -1;
  for (const String& n : names) {
    const long index = m ? m->Index_var_by_name(n, next) : -1;
    if (index >= 0) next = index + 1;
    indices.push_back(index);
  }
  return indices;
}

// By variable id, whether the variable bears one of the names, where a set
// of the names would be asked once per variable.
template <class Names>
std::vector<bool> variables_named(bddpp_manager* m, const Names& names)
{
  std::vector<bool> named(m ? static_cast<size_t>(m->nb_vars) : 0);
  if (!m) return named;
  for (const long index : indices_named(m, names))
    if (index >= 0 && index < m->nb_vars) named[static_cast<size_t>(m->id_of_index[index])] = true;
  return named;
}

// Whether var is one of the variables named (named from variables_named
// over names): by its id, with no look-up of its name, each a cache miss on a
// large model; a variable the manager does not hold (an equation of no
// variable) by its name among names.
inline bool variable_among(bddpp_manager* m, const std::vector<bool>& named, const std::list<String>& names,
                           const bdd& var)
{
  const int32_t id = var.root ? var.root->var_id : -1;
  if (id >= 0 && id < m->nb_vars) return named[static_cast<size_t>(id)];
  return item_in(m->Name_var_by_bdd(var), names);
}

// Starts to fetch what writing node n reads besides n itself: its children,
// and its variable's node and name. A writer walks the equations by date, not
// by address, and asks this a few equations ahead.
inline void prefetch_for_writing(const bddpp_manager* m, const bdd_node* n)
{
  if (n == nullptr) return;
  prefetch_line(n->then_node);  // null for the terminal, which is harmless
  prefetch_line(n->else_node);
  const size_t v = static_cast<size_t>(n->var_id);  // the terminal's -1 is past every table
  if (v < m->var_nodes.size()) prefetch_line(&m->var_nodes[v]);
  if (v < m->var_names.size()) prefetch_line(&m->var_names[v]);
}

// Calls append(e, text) for every equation of the network in evaluation
// order, and hands text to out in large pieces.
template <class Append>
void write_equations(std::ostream& out, Bddexpressionwood& wood, Append append)
{
  String text;
  // The order is by date, not by address: on large models each equation,
  // its diagram's nodes and its names would be a cache miss in turn. The
  // equations are gathered a few thousand at a time, in a pass whose misses
  // overlap; the walk then asks for their nodes and names some equations
  // ahead, each once the one before it is near.
  const std::vector<long>& order = wood.evaluation_order();
  const size_t count = order.size(), chunk = 4096, ahead = 16;
  std::vector<Bddexpression*> gathered;  // the equations of order[first..], and ahead more
  size_t first = 0;
  auto gather = [&](size_t from) {
    first = from;
    gathered.resize(std::min(count, from + chunk + ahead) - from);
    for (size_t k = 0; k < gathered.size(); k++) {
      const long i = order[from + k];
      gathered[k] = i >= 0 && i < wood.nb_bdd_vars ? wood.exp_table[i] : nullptr;
    }
  };
  auto at = [&](size_t k) -> const Bddexpression* { return k < count ? gathered[k - first] : nullptr; };
  const bddpp_manager* m = wood.manager;
  for (size_t k = 0; k < count; k++) {
    if (k == 0 || k == first + chunk) gather(k);
    if (const Bddexpression* far = at(k + ahead)) prefetch_object(far);
    if (const Bddexpression* near = at(k + 8)) {
      prefetch_line(near->bdd_exp.root);
      prefetch_line(near->bdd_var.root);
    }
    if (const Bddexpression* next = at(k + 4); next && m) {
      prefetch_for_writing(m, next->bdd_exp.root);
      prefetch_for_writing(m, next->bdd_var.root);
    }
    if (const Bddexpression* soon = at(k + 2); soon && m && soon->bdd_exp.root) {
      prefetch_for_writing(m, soon->bdd_exp.root->then_node);
      prefetch_for_writing(m, soon->bdd_exp.root->else_node);
    }
    Bddexpression* e = gathered[k - first];
    if (e == nullptr) continue;
    append(*e, text);
    write_text_when_large(out, text);
  }
  write_text(out, text);
}

// The names, each written as spell(name) gives it, separated by separator,
// appended to text, which goes to out whenever it grows large; the rest stays
// in text for the caller to close the line. Nothing for none.
template <class Names, class Spell>
void write_names(std::ostream& out, String& text, const Names& names, std::string_view separator,
                 const Spell& spell)
{
  bool first = true;
  for (const auto& n : names) {
    if (!first) text += separator;
    text += spell(n);
    first = false;
    write_text_when_large(out, text);
  }
}

// The count names from first, as a range (the automaton's name arrays).
struct names_of
{
  const String* first;
  int count;
  const String* begin() const { return first; }
  const String* end() const { return first + count; }
};

// The names as they are, separated by separator.
void write_names(std::ostream& out, names_of names, std::string_view separator);

// The names as sp spells them, separated by separator.
void write_names(std::ostream& out, names_of names, std::string_view separator, const signal_spelling& sp);

// Appends head, then text broken before its operators (each starting with a
// blank) wherever the line would pass width, continued lines indented by
// indent, then tail. Names never hold a blank, so in the text these
// operators are always operators.
void append_wrapped(String& out, std::string_view head, std::string_view text, std::string_view tail,
                    std::string_view indent, size_t width, std::initializer_list<std::string_view> operators);

// Appends head, then the names, each but the last followed by a comma, the
// last by tail, on lines broken before a name that would pass width (continued
// lines indented by indent), then a line end; nothing for no names. A large
// text goes to out as it grows.
void append_name_list(std::ostream& out, String& text, std::string_view head, const std::vector<String>& names,
                      std::string_view tail, std::string_view indent, size_t width);

// A piece of a file's fixed text, written with every "$key" replaced by its
// value; a "$" that starts no key given stays as it is.
using fill = std::pair<std::string_view, std::string_view>;
void write_template(std::ostream& out, std::string_view text, std::initializer_list<fill> fills);

// The word for a register's initial value: one for 1, zero for 0, other
// for anything else (zero unless given).
inline const char* initial_word(int value, const char* one, const char* zero, const char* other = nullptr)
{
  return value == 1 ? one : value == 0 || other == nullptr ? zero : other;
}

#endif
