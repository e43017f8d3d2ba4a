// Prime implicants counted as a set in BuDDy (bdd/buddy.h). BuDDy is a
// process-wide package: it is started for one count and stopped at its end.
#include "bdd/prime_count.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "bdd/buddy.h"

namespace {

using buddy::ref;

// The most nodes BuDDy may hold (about 20 bytes each): a count that needs
// more gives up.
const int max_nodes = 4000000;

const uint64_t cap = uint64_t(1) << 62;

// c * 2^shift, saturating at cap.
uint64_t shifted(uint64_t c, int shift)
{
  if (c == 0) return 0;
  if (shift >= 62 || c > (cap >> shift)) return cap;
  return c << shift;
}

// The primes of functions over n variables (BuDDy's 0 to n - 1) as sets of
// cubes over 2n more: occurs(i) tells whether a cube has variable i, sign(i)
// whether positively. A variable a cube does not have takes 0 for both, so
// each cube is exactly one point of the set.
class prime_sets
{
public:
  explicit prime_sets(int n) : n(n)
  {
    only_empty_cube = buddy::constant(true);
    for (int i = n - 1; i >= 0 && !buddy::failed(); i--) only_empty_cube = only_empty_cube & absent(i);
  }

  // Primes(g) = Primes(g0 g1), then x with those of g1 that are not among
  // them, then not x with those of g0 (x the top variable of g).
  ref primes(const ref& g)
  {
    if (buddy::failed() || g == buddy::constant(false)) return buddy::constant(false);
    if (g == buddy::constant(true)) return only_empty_cube;
    auto found = memo.find(g.id());
    if (found != memo.end()) return found->second.second;
    const int x = buddy::top_variable(g.id());
    const ref g0(buddy::low(g.id())), g1(buddy::high(g.id()));
    const ref both = primes(g0 & g1);
    const ref with_x = buddy::restrict(buddy::and_not(primes(g1), both), absent(x));
    const ref with_not_x = buddy::restrict(buddy::and_not(primes(g0), both), absent(x));
    const ref occurs_x = buddy::variable(occurs(x));
    const ref r = both | (with_x & occurs_x & buddy::variable(sign(x))) |
                  (with_not_x & occurs_x & buddy::negated_variable(sign(x)));
    if (buddy::failed()) return buddy::constant(false);
    memo.emplace(g.id(), std::make_pair(g, r));  // g kept alive, so its id stays its own
    return r;
  }

  // The points of a set of cubes.
  uint64_t size(const ref& set)
  {
    const int root = set.id();
    return shifted(points(root), level(root) - n);
  }

private:
  const int n;
  ref only_empty_cube;
  std::unordered_map<int, std::pair<ref, ref>> memo;
  std::unordered_map<int, uint64_t> counts;

  int occurs(int i) const { return n + 2 * i; }
  int sign(int i) const { return n + 2 * i + 1; }
  ref absent(int i) const { return buddy::negated_variable(occurs(i)) & buddy::negated_variable(sign(i)); }
  // The variables are never reordered: a node's level is its variable.
  int level(int r) const { return r < 2 ? 3 * n : buddy::top_variable(r); }

  // The assignments of the levels from r's down that lead to ONE.
  uint64_t points(int r)
  {
    if (r < 2) return static_cast<uint64_t>(r);
    auto found = counts.find(r);
    if (found != counts.end()) return found->second;
    const int low = buddy::low(r), high = buddy::high(r);
    const uint64_t c = std::min(cap, shifted(points(low), level(low) - level(r) - 1) +
                                         shifted(points(high), level(high) - level(r) - 1));
    counts[r] = c;
    return c;
  }
};

int64_t count_in_buddy(int nb_vars, const std::vector<prime_count_node>& nodes, int root)
{
  std::vector<ref> built(nodes.size());
  built[0] = buddy::constant(true);
  auto edge = [&built](int e) { return e & 1 ? !built[e >> 1] : built[e >> 1]; };
  for (size_t i = 1; i < nodes.size() && !buddy::failed(); i++)
    built[i] = buddy::ite(buddy::variable(nodes[i].var), edge(nodes[i].then_edge), edge(nodes[i].else_edge));
  if (buddy::failed()) return -1;
  const ref f = edge(root);
  built.clear();
  prime_sets sets(nb_vars);
  const ref primes = sets.primes(f);
  if (buddy::failed()) return -1;
  return static_cast<int64_t>(sets.size(primes));
}

}  // namespace

int64_t count_prime_implicants(int nb_vars, const std::vector<prime_count_node>& nodes, int root)
{
  // Most counts are of a few cubes: the tables start small (the fixed cost
  // of a count is their set-up) and grow with the sets, caches alike.
  buddy::settings s;
  s.nodes = 1000;
  s.cache = 1000;
  s.cache_ratio = 4;
  s.max_increase = 1000000;
  s.max_nodes = max_nodes;
  if (!buddy::start(3 * nb_vars > 0 ? 3 * nb_vars : 1, s)) return -1;
  const int64_t count = buddy::failed() ? -1 : count_in_buddy(nb_vars, nodes, root);
  buddy::stop();
  return buddy::failed() ? -1 : count;
}
