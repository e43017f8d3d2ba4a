// Equations (a named variable defined by a BDD) and the network that indexes
// them by variable, with their dates and the evaluation order.
#ifndef KREVIN_BDDEXPRESSION_H
#define KREVIN_BDDEXPRESSION_H

#include <list>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "bdd/bddpp.h"
#include "base/Stringpp.h"
#include "equations/index_set.h"

class Bddexpressionwood;

// A run of indices, ascending, in storage owned by the network.
struct index_range
{
  using const_iterator = const int32_t*;
  using iterator = const int32_t*;
  const int32_t* first = nullptr;
  const int32_t* last = nullptr;
  const int32_t* begin() const { return first; }
  const int32_t* end() const { return last; }
  bool empty() const { return first == last; }
  size_t size() const { return static_cast<size_t>(last - first); }
};

class Bddexpression
{
public:
  // The equation defines bdd_var's variable (its name is the variable's in
  // the manager). Large models hold hundreds of thousands of these: keep the
  // fields few and the ints side by side.
  Bddexpressionwood* wood;
  bdd bdd_var;
  bdd bdd_exp;
  long early_date;
  int abstraction;
  int user_type;

  Bddexpression(Bddexpressionwood* wood, bdd var, bdd exp, long date, long late_date);
  void build_normal_dependances();
  void internal_build_dependances();
  // The indices the expression reads, ascending: its diagram's support,
  // which the manager keeps for every node (variable ids are indices). None
  // for an equation outside a network or an expression of another manager.
  bdd_support dependances() const;
  void setUserType(int t);

  // writers, one per target (targets/)
  void put_c(std::ostream& out, const String& node_array, std::list<String>& outputs,
             const String& prefix, const String& suffix);
  void put_vhdl(std::ostream& out, const String& node_array, std::list<String>& outputs);
  void put_systemc(std::ostream& out, int level);
  void put_esterel(std::ostream& out, int level);
  void put_basic_doc(std::ostream& out, int level);
  // Appends to text what put_basic_doc writes.
  void append_basic_doc(String& text, int level);
  void put_latex(std::ostream& out, int level);
};

class Bddexpressionwood
{
public:
  bddpp_manager* manager;
  int nb_bdd_vars;
  int capacity;
  std::vector<Bddexpression*> exp_table;   // capacity entries
  std::vector<long> late_dates;            // capacity entries
  long nb_level;

  explicit Bddexpressionwood(bddpp_manager* manager);

  bdd New_var_last(const String& name);
  void new_vars_last(const String* names, size_t count);
  void update_bdd_vars();
  // Sizes the manager's and the network's tables for n variables to come.
  void reserve_vars(int n);
  void learn_expression(Bddexpression* e);
  int exp_number();
  // The indices of the variables that have an equation, ascending.
  const index_set& Defined_vars();
  // The indices of the equations that read variable i, ascending.
  index_range readers(long i);
  Bddexpression** Exp_table() { return exp_table.data(); }
  int Nb_bdd_vars() const { return nb_bdd_vars; }
  long Nb_level() const { return nb_level; }
  Bddexpression* exp(int n);
  long Bdd_if_index(bdd b) const;

  // dates and evaluation order
  long compute_dates();
  void early_propagation(long index, long date);
  void late_propagation(long index, long date);
  std::list<long> loop_detection();
  std::list<long> earliest_sort() const;
  // The order of earliest_sort, in a vector the network keeps and refills at
  // each call (every writer walks it; no list to build each time).
  const std::vector<long>& evaluation_order();
  // From here on the network is final (its targets are being written):
  // evaluation_order is sorted once more, then given as it is. Reading the
  // dates means reading every equation, on a large model a cache miss each,
  // for every target. Any change through the network's own calls (dates,
  // equations, variables) sorts again at the next call.
  void keep_evaluation_order();

  // writers, one per target (targets/)
  void Put_c(std::ostream& out, const String& node_array, std::list<String>& outputs,
             const String& prefix, const String& suffix);
  void Put_vhdl(std::ostream& out, const String& node_array, std::list<String>& inputs,
                std::list<String>& outputs, std::list<String>& reset_lines,
                std::list<String>& transition_lines);
  void Put_systemc(std::ostream& out, int level);
  void Put_esterel(std::ostream& out, int level);
  void Put_basic_doc(std::ostream& out, int level);
  void Put_latex(std::ostream& out, int level);

private:
  // Entries of exp_table are set in file order and never cleared: the
  // defined indices are counted as they come and listed from the table when
  // asked (a sorted insertion each would be quadratic on large models).
  int defined_count = 0;
  index_set defined_vars;
  // compute_dates for a network whose dates cannot meet the cycle guard.
  bool compute_dates_acyclic();
  void sort_by_dates(std::vector<long>& order) const;
  // The three per-variable tables at n entries.
  void resize_tables(int n);
  std::vector<long> order_buffer;
  bool order_kept = false;  // order_buffer is the order, until a change
  // Equations or variables changed: the readers and the order are built again.
  void network_changed()
  {
    readers_built = false;
    order_kept = false;
  }
  // The readers of every variable in one block, built from the equations'
  // supports when first asked after a change (a set per variable would weigh
  // more than the equations): those of i are reader_list[reader_first[i]..
  // reader_first[i + 1]).
  bool readers_built = false;
  std::vector<int32_t> reader_first, reader_list;
  void build_readers();
};

#endif
