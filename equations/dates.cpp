// Dates of the equations, cycle detection and the evaluation order.
//
// The two propagations keep their own stacks: real circuits chain equations
// thousands deep, and a cycle drives the walk down to about twice the number of
// variables before the guard stops it. Each frame is one call of the
// recursive definition, holding where its loop over readers (or dependances)
// stands, so the visit order, the guard and the dates are those of the
// recursion.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <utility>

#include "equations/Bddexpression.h"

void Bddexpressionwood::early_propagation(long index, long date)
{
  order_kept = false;
  const long count = nb_bdd_vars;
  struct frame
  {
    long date;
    index_range::const_iterator next, end;
  };
  std::vector<frame> stack;
  // Steps 1 to 3 of one call; the pushed frame is its loop over the readers.
  auto enter = [&](long i, long d) {
    if (i < 0 || i >= count) return;
    Bddexpression* e = exp_table[i];
    if (!e || e->early_date >= d) return;
    e->early_date = d;
    if (nb_level < d + 1) nb_level = d + 1;
    if (nb_level > 2 * count) return;  // cycle guard
    const index_range r = readers(i);
    stack.push_back(frame{d, r.begin(), r.end()});
  };
  enter(index, date);
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.next == f.end) {
      stack.pop_back();
      continue;
    }
    long a = *f.next++;
    long d = f.date + 1;
    if (a < count) enter(a, d);  // f may move: not used past this point
  }
}

void Bddexpressionwood::late_propagation(long index, long date)
{
  order_kept = false;
  const long count = nb_bdd_vars;
  struct frame
  {
    long date;
    bdd_support::const_iterator next, end;
  };
  std::vector<frame> stack;
  auto enter = [&](long i, long d) {
    if (i < 0 || i >= count) return;
    if (late_dates[i] >= d) return;
    late_dates[i] = d;
    if (nb_level < d + 1) nb_level = d + 1;
    Bddexpression* e = exp_table[i];
    if (!e || nb_level > 2 * count) return;  // cycle guard
    const bdd_support reads = e->dependances();
    stack.push_back(frame{d, reads.begin(), reads.end()});
  };
  enter(index, date);
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.next == f.end) {
      stack.pop_back();
      continue;
    }
    long c = *f.next++;
    long d = f.date + 1;
    if (c < count) enter(c, d);
  }
}

// A topological order of the variables under the readers (a variable
// before every equation that reads it): the reverse of the order in which a
// depth-first walk from each index in turn leaves them; false when the walk
// meets a variable it is still inside (a cycle). The walk takes one cone at
// a time, so on a large model it stays within the part of memory that holds
// that cone, where an order by rounds sweeps the whole model once a round.
static bool reader_order(Bddexpressionwood& wood, std::vector<long>& order)
{
  const long count = wood.nb_bdd_vars;
  enum : uint8_t { unseen, inside, left };
  std::vector<uint8_t> state(static_cast<size_t>(count), unseen);
  struct frame
  {
    long index;
    index_range::const_iterator next, end;
  };
  std::vector<frame> stack;
  order.clear();
  order.reserve(static_cast<size_t>(count));
  auto enter = [&](long i) {
    state[static_cast<size_t>(i)] = inside;
    const index_range r = wood.readers(i);
    stack.push_back(frame{i, r.begin(), r.end()});
  };
  for (long root = 0; root < count; root++) {
    if (state[static_cast<size_t>(root)] != unseen) continue;
    enter(root);
    while (!stack.empty()) {
      frame& f = stack.back();
      if (f.next == f.end) {
        state[static_cast<size_t>(f.index)] = left;
        order.push_back(f.index);
        stack.pop_back();
        continue;
      }
      const long e = *f.next++;
      if (e < 0 || e >= count) continue;
      if (state[static_cast<size_t>(e)] == inside) return false;
      if (state[static_cast<size_t>(e)] == unseen) enter(e);  // f may move: not used past this point
    }
  }
  std::reverse(order.begin(), order.end());
  return true;
}

// Without a cycle every date the propagation reaches is the length of a real
// chain, so it never passes count and the guard never fires; the propagation
// then ends on the least dates that satisfy every reading, which are the
// longest-chain lengths. One pass in topological order gives the same dates in
// linear time, where the propagation can walk a long chain once per link.
// Anything unusual (dates not reset, a cycle) is left to the propagation.
//
// The early dates go forward along the readers; the late dates are the
// same walk backward, since what an equation reads comes before it. Both are
// kept by index while they are computed: the equations lie all over memory.
bool Bddexpressionwood::compute_dates_acyclic()
{
  const long count = nb_bdd_vars;
  bool any_equation = false;
  for (long a = 0; a < count; a++) {
    if (!exp_table[a]) continue;
    any_equation = true;
    if (exp_table[a]->early_date != 0) return false;
  }

  std::vector<long> forward;
  if (!reader_order(*this, forward)) return false;

  long highest = 0;
  std::vector<long> early(static_cast<size_t>(count), 0);
  for (long i : forward) {
    const long s = exp_table[i] ? early[i] + 1 : 1;
    for (long e : readers(i))
      if (early[e] < s) early[e] = s;
    if (exp_table[i]) highest = std::max(highest, early[i]);
  }
  for (long a = 0; a < count; a++)
    if (exp_table[a]) exp_table[a]->early_date = early[a];
  for (auto c = forward.rbegin(); c != forward.rend(); ++c) {
    for (long a : readers(*c))
      if (late_dates[*c] < late_dates[a] + 1) late_dates[*c] = late_dates[a] + 1;
    highest = std::max(highest, late_dates[*c]);
  }
  nb_level = any_equation ? highest + 1 : 0;
  return true;
}

long Bddexpressionwood::compute_dates()
{
  order_kept = false;
  update_bdd_vars();
  if (nb_level != 0) return nb_level;
  const long count = nb_bdd_vars;
  for (long i = 0; i < count; i++) late_dates[i] = 0;
  if (compute_dates_acyclic()) return nb_level;

  for (long i = 0; i < count; i++) {
    Bddexpression* eq = exp_table[i];
    if (!readers(i).empty()) {
      for (long e : readers(i)) {
        if (e < count)
          early_propagation(e, eq ? eq->early_date + 1 : 1);
        else
          std::cerr << "ERREUR dans compute_date(): nombre de variables trop grand :" << e << ">= " << count
                    << std::endl;
      }
    } else if (eq && eq->early_date >= nb_level) {
      nb_level = eq->early_date + 1;
    }
    if (eq)
      for (long c : eq->dependances())
        if (c < count) late_propagation(c, late_dates[i] + 1);
  }
  return nb_level;
}

std::list<long> Bddexpressionwood::loop_detection()
{
  std::list<long> result;
  if (nb_level == 0) compute_dates();
  const long count = nb_bdd_vars;
  if (nb_level <= count) return result;
  for (long i = 0; i < count; i++)
    if (exp_table[i] && (exp_table[i]->early_date > count || late_dates[i] > count)) result.push_back(i);
  return result;
}

// By date, then by index: one bucket pass rather than one scan per date.
std::list<long> Bddexpressionwood::earliest_sort() const
{
  std::vector<long> order;
  sort_by_dates(order);
  return std::list<long>(order.begin(), order.end());
}

const std::vector<long>& Bddexpressionwood::evaluation_order()
{
  if (!order_kept) sort_by_dates(order_buffer);
  return order_buffer;
}

void Bddexpressionwood::keep_evaluation_order()
{
  sort_by_dates(order_buffer);
  order_kept = true;
}

void Bddexpressionwood::sort_by_dates(std::vector<long>& order) const
{
  const long count = nb_bdd_vars;
  auto dated_at = [this](long i) -> long {
    const Bddexpression* e = exp_table[i];
    return e && e->early_date >= 0 && e->early_date <= nb_level ? e->early_date : -1;
  };
  order.clear();
  if (nb_level <= 4 * count + 16) {
    // A counting sort, stable: ascending index within a date. The dates are
    // read once: the equations lie all over memory.
    std::vector<long> date(static_cast<size_t>(count));
    std::vector<long> start(nb_level + 2, 0);
    for (long i = 0; i < count; i++) {
      const long d = dated_at(i);
      date[static_cast<size_t>(i)] = d;
      if (d >= 0) start[d + 1]++;
    }
    for (long d = 0; d <= nb_level; d++) start[d + 1] += start[d];
    order.resize(start[nb_level + 1]);
    for (long i = 0; i < count; i++) {
      const long d = date[static_cast<size_t>(i)];
      if (d >= 0) order[start[d]++] = i;
    }
  } else {
    std::vector<std::pair<long, long>> dated;  // (date, index), ascending index
    for (long i = 0; i < count; i++) {
      long d = dated_at(i);
      if (d >= 0) dated.push_back(std::make_pair(d, i));
    }
    // Dates far above the variable count only come from dates given by hand.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const std::pair<long, long>& x, const std::pair<long, long>& y) { return x.first < y.first; });
    for (const auto& p : dated) order.push_back(p.second);
  }
}
