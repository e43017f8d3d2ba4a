// Prime implicants counted as a set in BuDDy. BuDDy is a process-wide
// package: it is started for one count and stopped at its end.
#include "bdd/prime_count.h"

#include <bdd.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

// The most nodes BuDDy may hold (about 20 bytes each): a count that needs
// more gives up.
const int max_nodes = 4000000;

const uint64_t cap = uint64_t(1) << 62;

bool failed = false;

void note_error(int) { failed = true; }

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
    only_empty_cube = bddtrue;
    for (int i = n - 1; i >= 0 && !failed; i--) only_empty_cube &= absent(i);
  }

  // Primes(g) = Primes(g0 g1), then x with those of g1 that are not among
  // them, then not x with those of g0 (x the top variable of g).
  bdd primes(const bdd& g)
  {
    if (failed || g == bddfalse) return bddfalse;
    if (g == bddtrue) return only_empty_cube;
    auto found = memo.find(g.id());
    if (found != memo.end()) return found->second.second;
    const int x = bdd_var(g);
    const bdd g0 = bdd_low(g), g1 = bdd_high(g);
    const bdd both = primes(g0 & g1);
    const bdd with_x = bdd_restrict(bdd_apply(primes(g1), both, bddop_diff), absent(x));
    const bdd with_not_x = bdd_restrict(bdd_apply(primes(g0), both, bddop_diff), absent(x));
    const bdd occurs_x = bdd_ithvar(occurs(x));
    const bdd r = both | (with_x & occurs_x & bdd_ithvar(sign(x))) | (with_not_x & occurs_x & bdd_nithvar(sign(x)));
    if (failed) return bddfalse;
    memo.emplace(g.id(), std::make_pair(g, r));  // g kept alive, so its id stays its own
    return r;
  }

  // The points of a set of cubes.
  uint64_t size(const bdd& set)
  {
    const int root = set.id();
    return shifted(points(root), level(root) - n);
  }

private:
  const int n;
  bdd only_empty_cube;
  std::unordered_map<int, std::pair<bdd, bdd>> memo;
  std::unordered_map<int, uint64_t> counts;

  int occurs(int i) const { return n + 2 * i; }
  int sign(int i) const { return n + 2 * i + 1; }
  bdd absent(int i) const { return bdd_nithvar(occurs(i)) & bdd_nithvar(sign(i)); }
  // The variables are never reordered: a node's level is its variable.
  int level(int r) const { return r < 2 ? 3 * n : bdd_var(r); }

  // The assignments of the levels from r's down that lead to ONE.
  uint64_t points(int r)
  {
    if (r < 2) return static_cast<uint64_t>(r);
    auto found = counts.find(r);
    if (found != counts.end()) return found->second;
    const int low = bdd_low(r), high = bdd_high(r);
    const uint64_t c = std::min(cap, shifted(points(low), level(low) - level(r) - 1) +
                                         shifted(points(high), level(high) - level(r) - 1));
    counts[r] = c;
    return c;
  }
};

int64_t count_in_buddy(int nb_vars, const std::vector<prime_count_node>& nodes, int root)
{
  std::vector<bdd> built(nodes.size());
  built[0] = bddtrue;
  auto edge = [&built](int e) { return e & 1 ? !built[e >> 1] : built[e >> 1]; };
  for (size_t i = 1; i < nodes.size() && !failed; i++)
    built[i] = bdd_ite(bdd_ithvar(nodes[i].var), edge(nodes[i].then_edge), edge(nodes[i].else_edge));
  if (failed) return -1;
  const bdd f = edge(root);
  built.clear();
  prime_sets sets(nb_vars);
  const bdd primes = sets.primes(f);
  if (failed) return -1;
  return static_cast<int64_t>(sets.size(primes));
}

}  // namespace

int64_t count_prime_implicants(int nb_vars, const std::vector<prime_count_node>& nodes, int root)
{
  if (bdd_isrunning()) return -1;
  failed = false;
  // Most counts are of a few cubes: the tables start small (the fixed cost
  // of a count is their set-up) and grow with the sets, caches alike.
  bdd_init(1000, 1000);
  bdd_setcacheratio(4);
  bdd_setmaxincrease(1000000);
  bdd_error_hook(note_error);
  bdd_gbc_hook(nullptr);
  bdd_resize_hook(nullptr);
  bdd_reorder_hook(nullptr);
  bdd_setmaxnodenum(max_nodes);
  bdd_setvarnum(3 * nb_vars > 0 ? 3 * nb_vars : 1);
  const int64_t count = failed ? -1 : count_in_buddy(nb_vars, nodes, root);
  bdd_done();
  return failed ? -1 : count;
}
