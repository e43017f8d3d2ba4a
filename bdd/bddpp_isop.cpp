// Irredundant sum of products (method 3), by the recursion of Minato and
// Morreale: isop(L, U) gives a cover C with L <= C <= U, where no cube can be
// left out, together with the function R of C. On a variable x,
//   C0 = isop(L0 and not U1, U0)      cubes that need not x
//   C1 = isop(L1 and not U0, U1)      cubes that need x
//   Cd = isop((L0 and not R0) or (L1 and not R1), U0 and U1)   cubes free of x
// and C = not x.C0 + x.C1 + Cd. Each pair (L, U) is solved once (a computed
// table), so the work is polynomial in the size of the diagrams, and the
// covers are kept as a graph of such records until the cubes are written.
#include <algorithm>
#include <iostream>

#include "bdd/bddpp.h"
#include "base/process.h"

namespace {

const int max_products = 1000000;

// A handle as one signed word: the node number, negated for a complemented link.
int64_t handle_word(const bdd& f) { return static_cast<int64_t>(f.link) * f.root->number; }

}  // namespace

// The cover of (L, U) and its function; cover ids as in isop_record.
bddpp_manager::isop_result bddpp_manager::isop(const bdd& lower, const bdd& upper)
{
  if (Bdd_is_zero_tautologic(lower)) return isop_result{isop_empty, Bdd_zero()};
  if (Bdd_is_one_tautologic(upper)) return isop_result{isop_one, Bdd_one()};

  const uint64_t key = static_cast<uint64_t>(handle_word(lower)) << 32 ^ static_cast<uint32_t>(handle_word(upper));
  auto found = isop_table.find(key);
  if (found != isop_table.end() && found->second.lower == lower && found->second.upper == upper)
    return found->second.result;

  // The top variable of the pair and the cofactors on it.
  const long li = lower.root->var_index();
  const long ui = upper.root->var_index();
  const long x = li < 0 ? ui : (ui < 0 ? li : std::min(li, ui));
  auto then_of = [&](const bdd& f) { return f.root->var_index() == x ? Bdd_then(f) : f; };
  auto else_of = [&](const bdd& f) { return f.root->var_index() == x ? Bdd_else(f) : f; };
  const bdd l1 = then_of(lower), l0 = else_of(lower);
  const bdd u1 = then_of(upper), u0 = else_of(upper);

  const isop_result c0 = isop(Bdd_and(l0, Bdd_not(u1)), u0);
  const isop_result c1 = isop(Bdd_and(l1, Bdd_not(u0)), u1);
  const bdd rest = Bdd_or(Bdd_and(l0, Bdd_not(c0.function)), Bdd_and(l1, Bdd_not(c1.function)));
  const isop_result cd = isop(rest, Bdd_and(u0, u1));

  // The function of the cover: x ? R1 + Rd : R0 + Rd (Rd is below x).
  const bdd t = Bdd_or(c1.function, cd.function);
  const bdd e = Bdd_or(c0.function, cd.function);
  bdd function;
  if (t == e) {
    function = t;
  } else {
    int link = 1;
    bdd_node* n = Find_or_create_bdd_node(x, t.link, e.link, t.root, e.root, link);
    function = bdd(this, link, n);
  }

  int32_t cover = cd.cover;
  if (c0.cover != isop_empty || c1.cover != isop_empty) {
    cover = static_cast<int32_t>(isop_records.size());
    isop_records.push_back(isop_record{static_cast<int32_t>(x), c1.cover, c0.cover, cd.cover, 0});
  }
  const isop_result r{cover, function};
  isop_table[key] = isop_entry{lower, upper, r};
  return r;
}

// Number of cubes of a cover, at most max_products + 1.
int64_t bddpp_manager::isop_count(int32_t cover)
{
  if (cover == isop_empty) return 0;
  if (cover == isop_one) return 1;
  isop_record& r = isop_records[cover];
  if (r.count == 0) {
    int64_t n = isop_count(r.with_x) + isop_count(r.without_x) + isop_count(r.free_of_x);
    r.count = std::min<int64_t>(n, max_products + 1);
  }
  return r.count;
}

// Writes the cubes of cover under the literals above it, in the order: with
// x, with not x, free of x.
void bddpp_manager::isop_cubes(int32_t cover, std::vector<cube_literal>& literals, std::vector<bdd>& products,
                               int& count)
{
  if (cover == isop_empty) return;
  if (cover == isop_one) {
    const bdd cube = build_cube_chain(literals, literals.empty() ? 0 : literals.size() - 1);
    if (static_cast<size_t>(count) < products.size())
      products[count] = cube;
    else
      products.push_back(cube);
    count++;
    return;
  }
  const isop_record r = isop_records[cover];
  literals.push_back(cube_literal{r.var_index, true, 1, nullptr});
  isop_cubes(r.with_x, literals, products, count);
  literals.back().positive = false;
  isop_cubes(r.without_x, literals, products, count);
  literals.pop_back();
  isop_cubes(r.free_of_x, literals, products, count);
}

int bddpp_manager::irredundant_sop(bdd f, std::vector<bdd>& products)
{
  const isop_result r = isop(f, f);
  if (isop_count(r.cover) > max_products) {
    std::cerr << "ERREUR: number of products exceeds limit of " << max_products << std::endl;
    std::cerr << "process aborted !" << std::endl;
    throw fatal_error(1);
  }
  if (products.size() < static_cast<size_t>(isop_count(r.cover))) products.reserve(isop_count(r.cover));
  std::vector<cube_literal> literals;
  int count = 0;
  isop_cubes(r.cover, literals, products, count);
  return count;
}
