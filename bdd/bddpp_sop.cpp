// Sum-of-products covers: disjoint paths (method 0), paths with literals
// dropped and redundant products removed (method 1), essential prime
// implicants completed from the other primes (method 2); the irredundant
// cover of method 3 is in bddpp_isop.cpp.
//
// Every step below creates nodes through the operators, and node numbers
// show in the generated node arrays, so the call order here is part of the
// output: keep it.
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <unordered_map>

#include "bdd/bddpp.h"
#include "bdd/prime_count.h"
#include "base/process.h"

namespace {

const int max_products = 1000000;

// Written after the messages of the product limits of methods 0 to 2.
const char* const suggest_level_3 = "try -O3: it writes an irredundant cover computed from the diagram, without this limit's blow-up";

// The end of a run whose path cover (methods 0 and 1) passes max_products,
// whether found by counting first or while the cover is built.
[[noreturn]] void path_cover_limit_passed()
{
  std::cerr << "ERREUR: number of products exceeds limit of " << max_products << std::endl;
  std::cerr << "process aborted !" << std::endl;
  std::cerr << suggest_level_3 << std::endl;
  throw fatal_error(1);
}

// The same for the implicant list of method 2.
[[noreturn]] void implicant_limit_passed()
{
  std::cerr << "error in Tdd::Bdd_implicants_loc() " << std::endl;
  std::cerr << "excessive number of products ..." << std::endl;
  std::cerr << suggest_level_3 << std::endl;
  throw fatal_error(1);
}

// Lists are written from index 0 on; a caller's vector may be shorter.
void put_at(std::vector<bdd>& list, int i, const bdd& b)
{
  if (static_cast<size_t>(i) < list.size())
    list[i] = b;
  else {
    list.resize(i);
    list.push_back(b);
  }
}

// Moves the entries that are not ZERO to the front, in order; returns their number.
int compact(bddpp_manager* m, std::vector<bdd>& list, int n)
{
  int kept = 0;
  for (int i = 0; i < n; i++)
    if (!m->Bdd_is_zero_tautologic(list[i])) {
      if (kept != i) list[kept] = list[i];
      kept++;
    }
  return kept;
}

// The number of products of the disjoint path cover of a function, without
// building it. The cover takes the first path of what is left (then branches
// first) and removes it. On g = y ? g1 : g0 it first takes the paths of g1,
// as g1's own cover would, until what is left of g1 equals g0 (then g itself
// is g0) or is empty (then g is not y and g0): either way g0's cover
// follows. So count(g) = reach(g1, g0) + count(g0), where reach(a, b) is the
// step of a's cover after which b is left (count(a) when b is never left).
// Counts stop growing at a cap far above the product limit. This reads the
// diagrams only: no node is created.
class path_cover_count
{
public:
  explicit path_cover_count(const bddpp_manager& m) : m(m) {}

  uint64_t count(int link, const bdd_node* n)
  {
    if (n == m.terminal) return link == 1 ? 1 : 0;
    auto found = counts.find(word(link, n));
    if (found != counts.end()) return found->second;
    const int l0 = link * n->else_link;
    int64_t k = reach(link, n->then_node, l0, n->else_node);
    uint64_t c = add(k >= 0 ? static_cast<uint64_t>(k) : count(link, n->then_node), count(l0, n->else_node));
    counts[word(link, n)] = c;
    return c;
  }

  // Gives take the first `limit` products of the cover of (link, n), each
  // after the literals above in cube; returns how many it gave. While the
  // cover of g1 runs, each product is y and one of g1's; once it leaves g0,
  // g0's own follow; when it ends without, not y and g0's.
  uint64_t products(int link, const bdd_node* n, uint64_t limit, std::vector<bddpp_manager::cube_literal>& cube,
                    const std::function<void(const std::vector<bddpp_manager::cube_literal>&)>& take)
  {
    if (limit == 0) return 0;
    if (n == m.terminal) {
      if (link == -1) return 0;
      take(cube);
      return 1;
    }
    const int l0 = link * n->else_link;
    const int64_t k = reach(link, n->then_node, l0, n->else_node);
    const uint64_t first = k >= 1 ? static_cast<uint64_t>(k) : count(link, n->then_node);
    const int32_t y = static_cast<int32_t>(n->var_index());
    cube.push_back(bddpp_manager::cube_literal{y, true, 1, nullptr});
    uint64_t given = products(link, n->then_node, std::min(first, limit), cube, take);
    cube.pop_back();
    if (given < limit) {
      if (k < 1) cube.push_back(bddpp_manager::cube_literal{y, false, 1, nullptr});
      given += products(l0, n->else_node, limit - given, cube, take);
      if (k < 1) cube.pop_back();
    }
    return given;
  }

  // Paths to ONE: an upper bound of count, in one pass.
  uint64_t paths(int link, const bdd_node* n)
  {
    if (n == m.terminal) return link == 1 ? 1 : 0;
    auto found = path_counts.find(word(link, n));
    if (found != path_counts.end()) return found->second;
    uint64_t c = add(paths(link, n->then_node), paths(link * n->else_link, n->else_node));
    path_counts[word(link, n)] = c;
    return c;
  }

private:
  const bddpp_manager& m;
  std::unordered_map<int64_t, uint64_t> counts, path_counts;
  std::map<std::pair<int64_t, int64_t>, int64_t> reaches;
  static const uint64_t cap = uint64_t(1) << 62;

  static int64_t word(int link, const bdd_node* n) { return static_cast<int64_t>(link) * n->number; }
  static uint64_t add(uint64_t a, uint64_t b) { return a + b > cap ? cap : a + b; }
  long index(const bdd_node* n) const { return n == m.terminal ? m.nb_vars : n->var_index(); }

  // The step j >= 1 of a's cover after which exactly b is left, or -1 (a != b).
  int64_t reach(int la, const bdd_node* a, int lb, const bdd_node* b)
  {
    if (b == m.terminal && lb == -1) return static_cast<int64_t>(count(la, a));
    if (a == m.terminal) return -1;
    const std::pair<int64_t, int64_t> key(word(la, a), word(lb, b));
    auto found = reaches.find(key);
    if (found != reaches.end()) return found->second;
    const int64_t r = reach_at(la, a, lb, b);
    reaches[key] = r;
    return r;
  }

  int64_t reach_at(int la, const bdd_node* a, int lb, const bdd_node* b)
  {
    const long y = index(a);
    const long yb = index(b);
    if (yb < y) return -1;  // b reads a variable that a does not
    const bdd_node* a1 = a->then_node;
    const bdd_node* a0 = a->else_node;
    const int l1 = la, l0 = la * a->else_link;
    // While a1's cover runs, a is y ? (what is left of a1) : a0; it becomes
    // a0 at step k when a1's cover leaves a0, otherwise not y and a0 at
    // step count(a1).
    const int64_t k = reach(l1, a1, l0, a0);
    if (yb == y) {
      const bdd_node* b1 = b->then_node;
      const bdd_node* b0 = b->else_node;
      const int m1 = lb, m0 = lb * b->else_link;
      if (b0 == a0 && m0 == l0) {
        const int64_t j = reach(l1, a1, m1, b1);
        if (j >= 1 && (k < 0 || j < k)) return j;
      }
      if (k < 0 && b1 == m.terminal && m1 == -1) {
        const int64_t c = static_cast<int64_t>(count(l1, a1));
        if (b0 == a0 && m0 == l0) return c;
        const int64_t i = reach(l0, a0, m0, b0);
        if (i >= 1) return static_cast<int64_t>(add(c, i));
      }
      return -1;
    }
    if (k < 0) return -1;
    if (b == a0 && lb == l0) return k;
    const int64_t i = reach(l0, a0, lb, b);
    return i >= 1 ? static_cast<int64_t>(add(k, i)) : -1;
  }
};

// The path covers of methods 0 and 1 stop at max_products: when the cover of
// f would pass it, say so now rather than after building a million products.
void check_path_cover_size(const bddpp_manager& m, const bdd& f)
{
  // A diagram over k variables has at most 2^k paths: a function whose
  // support is known and small (most are) needs no count.
  const int32_t k = f.root->support_count;
  if (k >= 0 && k < 62 && (uint64_t(1) << k) <= static_cast<uint64_t>(max_products)) return;
  path_cover_count c(m);
  if (c.paths(f.link, f.root) <= static_cast<uint64_t>(max_products)) return;
  if (c.count(f.link, f.root) <= static_cast<uint64_t>(max_products)) return;
  path_cover_limit_passed();
}

// Every prime implicant of f comes out of the implicant walk of Tdd as a
// leaf cube: the walk follows the prime's literals (the prime without them
// stays inside the function reached), and the cube it ends with is an
// implicant containing the prime, so the prime itself. A stored cube is only
// replaced by a cube that contains it, and no other implicant contains a
// prime, so once stored a prime stays. The list thus ends with at least as
// many cubes as f has primes, and passes max_products when they do. It
// never holds more cubes than the walk has leaves, at most 3^k for k
// variables: only larger functions are counted. When the count gives up,
// the walk goes on as before.
void check_prime_list_size(bddpp_manager& m, const bdd& f)
{
  uint64_t leaves = 1;
  for (size_t k = m.support_of(f.root).size(); k > 0 && leaves <= static_cast<uint64_t>(max_products); k--)
    leaves *= 3;
  if (leaves <= static_cast<uint64_t>(max_products)) return;
  if (m.prime_implicant_count(f) <= max_products) return;
  implicant_limit_passed();
}

}  // namespace

uint64_t bddpp_manager::path_cover_size(bdd f) const { return path_cover_count(*this).count(f.link, f.root); }

void bddpp_manager::path_cover_products(bdd f, const std::function<void(const std::vector<cube_literal>&)>& take) const
{
  std::vector<cube_literal> cube;
  if (f.root == terminal) {
    if (f.link == 1) take(cube);
    return;
  }
  check_path_cover_size(*this, f);
  path_cover_count(*this).products(f.link, f.root, static_cast<uint64_t>(max_products), cube, take);
}

// f's nodes are copied by value (no node is created here): its variables by
// their rank in its support, children before parents.
int64_t bddpp_manager::prime_implicant_count(bdd f)
{
  // A cube is its only prime: the usual large function at this level,
  // counted here without the set-up of BuDDy.
  if (for_each_cube_literal(terminal, f.link, f.root, [](const bdd_node*, bool) {}))
    return Bdd_is_zero_tautologic(f) ? 0 : 1;

  std::vector<long> indices;
  for (int32_t id : support_of(f.root)) indices.push_back(index_of_id[id]);
  std::sort(indices.begin(), indices.end());
  std::unordered_map<long, int> rank;
  for (size_t i = 0; i < indices.size(); i++) rank[indices[i]] = static_cast<int>(i);

  std::vector<prime_count_node> nodes(1);
  std::unordered_map<const bdd_node*, int> position{{terminal, 0}};
  auto edge = [&position](int link, const bdd_node* n) { return 2 * position.at(n) + (link == 1 ? 0 : 1); };
  std::vector<const bdd_node*> todo{f.root};
  while (!todo.empty()) {
    const bdd_node* n = todo.back();
    if (position.count(n)) {
      todo.pop_back();
      continue;
    }
    const bool then_ready = position.count(n->then_node), else_ready = position.count(n->else_node);
    if (!then_ready) todo.push_back(n->then_node);
    if (!else_ready) todo.push_back(n->else_node);
    if (!then_ready || !else_ready) continue;
    todo.pop_back();
    nodes.push_back({rank.at(n->var_index()), edge(1, n->then_node), edge(n->else_link, n->else_node)});
    position[n] = static_cast<int>(nodes.size()) - 1;
  }
  return count_prime_implicants(static_cast<int>(indices.size()), nodes, edge(f.link, f.root));
}

int bddpp_manager::Bdd_sop(bdd f, std::vector<bdd>& products, int method)
{
  if (f.manager != this) {
    std::cerr << "ERROR in bddpp_manager::Bdd_sop():" << std::endl;
    std::cerr << "   bdd : " << f << ", is not allocated or associated with a bad BDD manager..."
              << std::endl;
    throw fatal_error(1);
  }
  const int m = method >= 1 && method <= 3 ? method : 0;
  if (!use_cache || !f.root) {
    int written;
    if (m == 1) return numbers_shown ? Bdd_sop_1(f, products) : quick_sop_1(f, products, written);
    if (m == 2) return numbers_shown ? Bdd_sop_2(f, products) : quick_sop_2(f, products);
    if (m == 3) return irredundant_sop(f, products);
    return Bdd_sop_0(f, products);
  }

  std::vector<uint32_t>& at = sop_at[m];
  const size_t slot = cover_slot(f);
  if (slot < at.size() && at[slot] != 0) {
    const int32_t* entry = &sop_products[at[slot] - 1];
    const int count = entry[0];
    const int written = entry[1];
    for (int i = 0; i < count; i++) {
      const int32_t p = entry[2 + i];
      put_at(products, i, bdd(this, p < 0 ? -1 : 1, node_by_number(p < 0 ? -p : p)));
    }
    for (int i = count; i < written; i++) put_at(products, i, Bdd_zero());
    return count;
  }

  int count;
  int written;
  if (m == 1) {
    count = numbers_shown ? sop_1(f, products, written) : quick_sop_1(f, products, written);
  } else if (m == 2) {
    count = numbers_shown ? Bdd_sop_2(f, products) : quick_sop_2(f, products);
    written = count;
  } else {
    count = m == 3 ? irredundant_sop(f, products) : Bdd_sop_0(f, products);
    written = count;
  }

  if (at.size() <= slot) at.resize(std::max(slot + 1, 2 * static_cast<size_t>(next_number)), 0);
  at[slot] = static_cast<uint32_t>(sop_products.size() + 1);
  sop_products.push_back(count);
  sop_products.push_back(written);
  for (int i = 0; i < count; i++) sop_products.push_back(products[i].link * products[i].root->number);
  return count;
}

const int32_t* bddpp_manager::cover_of(bdd f, int method)
{
  if (!use_cache || f.manager != this || !f.root) return nullptr;
  const int m = method >= 1 && method <= 3 ? method : 0;
  const size_t slot = cover_slot(f);
  if (slot >= sop_at[m].size() || sop_at[m][slot] == 0) {
    std::vector<bdd> products;
    Bdd_sop(f, products, method);
  }
  return &sop_products[sop_at[m][slot] - 1];
}

int bddpp_manager::Bdd_sop_0(bdd f, std::vector<bdd>& products)
{
  if (Bdd_is_one_tautologic(f)) {
    put_at(products, 0, f);
    return 1;
  }
  if (Bdd_is_zero_tautologic(f)) return 0;
  if (!numbers_shown) {
    int i = 0;
    std::vector<cube_literal> cube;
    path_cover_products(f, [&](const std::vector<cube_literal>& literals) {
      cube = literals;
      put_at(products, i++, build_cube_chain(cube, cube.empty() ? 0 : cube.size() - 1));
    });
    return i;
  }
  check_path_cover_size(*this, f);

  bdd g = f;
  int i = 0;
  while (!Bdd_is_zero_tautologic(g)) {
    bdd p = Bdd_satisfy(g);
    g = Bdd_and(g, Bdd_not(p));
    if (i >= max_products) path_cover_limit_passed();
    put_at(products, i, p);
    i++;
  }
  return i;
}

int bddpp_manager::Bdd_sop_1(bdd f, std::vector<bdd>& products)
{
  int written;
  return sop_1(f, products, written);
}

// Bdd_sop_1, also telling how many entries it wrote (the products kept, then
// ZERO up to the number of paths).
int bddpp_manager::sop_1(bdd f, std::vector<bdd>& products, int& written)
{
  if (Bdd_is_tautology(f)) {
    put_at(products, 0, f);
    written = 1;
    return 1;
  }
  int n = Bdd_sop_0(f, products);
  written = n;

  // Drop every literal whose removal keeps the product inside f. The present
  // variables are those of the product as it came from the path cover.
  for (int j = 0; j < n; j++) {
    std::set<long> present = set_of_index_depend_on(products[j]);
    for (long k : present) {
      bdd e = Bdd_exist(products[j], Bdd_var_by_index(k));
      bdd r = Bdd_reduce(f, e);
      if (Bdd_is_one_tautologic(r)) products[j] = e;
    }
  }

  // Remove the products that the others already cover.
  for (int j = 0; j < n; j++) {
    bdd c = Bdd_zero();
    for (int k = 0; k < n; k++)
      if (k != j) c = Bdd_or(products[k], c);
    if (Bdd_equiv(c, f)) products[j] = Bdd_zero();
  }

  int kept = compact(this, products, n);
  for (int i = kept; i < n; i++) products[i] = Bdd_zero();
  return kept;
}

int bddpp_manager::Bdd_sop_2(bdd f, std::vector<bdd>& products)
{
  std::vector<bdd> essential, other;
  int ne = 0, nr = 0;
  Bdd_essential_implicants(f, &ne, essential, &nr, other);

  bdd g = Bdd_zero();
  for (int i = 0; i < ne; i++) {
    put_at(products, i, essential[i]);
    g = Bdd_or(essential[i], g);
  }
  int out = ne;
  int t = 0;

  // Add primes disjoint from what is covered, as long as that helps.
  while (Bdd_equiv(f, g) == 0 && t == 0) {
    bdd l = g;
    for (int i = 0; i < nr; i++)
      if (Bdds_excl(g, other[i]) == 1) {
        put_at(products, out, other[i]);
        out++;
        g = Bdd_or(other[i], g);
        break;
      }
    t = Bdd_equiv(g, l);
  }

  // Then any prime that still adds something, in order.
  if (t == 1) {
    for (int i = 0; i < nr; i++) {
      if (Bdd_equiv(f, g)) break;
      bdd h = Bdd_or(other[i], g);
      if (Bdd_equiv(h, g) == 0) {
        put_at(products, out, other[i]);
        out++;
        g = h;
      }
    }
  }
  return out;
}

void bddpp_manager::Present_variables(bdd f, int* present)
{
  for (int i = 0; i < nb_vars; i++) present[i] = 0;
  for (long id : set_of_id_depend_on(f)) present[index_of_id[id]] = 1;
}

int bddpp_manager::Bdd_prime_implicants(bdd f, std::vector<bdd>& implicants)
{
  if (Bdd_is_tautology(f)) {
    put_at(implicants, 0, f);
    return 1;
  }
  check_prime_list_size(*this, f);
  Tdd* tree = new Tdd(this, f);
  int n = tree->Bdd_prime_implicants(implicants);
  delete tree;
  return n;
}

void bddpp_manager::Bdd_essential_implicants(bdd f, int* n_essential, std::vector<bdd>& essential,
                                             int* n_other, std::vector<bdd>& other)
{
  std::vector<bdd> primes;
  int np = Bdd_prime_implicants(f, primes);
  int ne = 0, nr = 0;
  for (int i = 0; i < np; i++) {
    bdd b = Bdd_zero();
    for (int j = 0; j < np; j++)
      if (j != i) b = Bdd_or(primes[j], b);
    if (Bdd_equiv(b, f))
      put_at(other, nr++, primes[i]);
    else
      put_at(essential, ne++, primes[i]);
  }
  *n_essential = ne;
  *n_other = nr;
}

Tdd::Tdd(bddpp_manager* manager, bdd f)
    : manager(manager), then_tree(nullptr), else_tree(nullptr), dc_tree(nullptr)
{
  if (manager == nullptr) {
    std::cerr << "in Tdd::Tdd() : error: bdd manager not yet created !" << std::endl;
    return;
  }
  if (manager->Bdd_is_tautology(f)) {
    value = f;
    return;
  }
  value = manager->Bdd_if(f);
  then_tree = new Tdd(manager, manager->Bdd_then(f));
  else_tree = new Tdd(manager, manager->Bdd_else(f));
  bdd d = manager->Bdd_and(manager->Bdd_then(f), manager->Bdd_else(f));
  dc_tree = new Tdd(manager, d);
}

Tdd::~Tdd()
{
  delete then_tree;
  delete else_tree;
  delete dc_tree;
}

int Tdd::Bdd_implicants_loc(bdd cube, int count, std::vector<bdd>& implicants)
{
  if (manager == nullptr) return count;
  if (manager->Bdd_is_zero_tautologic(value)) return count;

  if (!manager->Bdd_is_one_tautologic(value)) {
    bdd a = manager->Bdd_and(cube, value);
    bdd b = manager->Bdd_and(cube, manager->Bdd_not(value));
    count = then_tree->Bdd_implicants_loc(a, count, implicants);
    count = else_tree->Bdd_implicants_loc(b, count, implicants);
    count = dc_tree->Bdd_implicants_loc(cube, count, implicants);
    return count;
  }

  // A leaf ONE: the cube is an implicant. It replaces a stored one it contains.
  for (int i = 0; i < count; i++)
    if (manager->Bdd_imply(implicants[i], cube)) {
      implicants[i] = cube;
      return count;
    }
  if (count >= max_products) implicant_limit_passed();
  put_at(implicants, count, cube);
  return count + 1;
}

int Tdd::Bdd_prime_implicants(std::vector<bdd>& implicants)
{
  int n = Bdd_implicants_loc(manager ? manager->Bdd_one() : bdd(), 0, implicants);
  if (manager == nullptr) return n;
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++)
      if (manager->Bdd_imply(implicants[j], implicants[i])) implicants[j] = manager->Bdd_zero();
  return compact(manager, implicants, n);
}

// ---- the covers of the formula renderers
//
// Each function is copied into a scratch manager over the same variables and
// covered there. A cover depends on the function and the variable order
// alone, so it is the same as in this manager, while the nodes it needs are
// never numbered here: the node arrays written from the numbers do not
// depend on which other files a run writes. In the scratch manager numbers
// do not show, so methods 1 and 2 take the quickest route to the cubes of
// Bdd_sop_1 and Bdd_sop_2 (quick_sop_1, quick_sop_2).

// A scratch manager's variables have no name, and no node until a
// diagram meets them (Find_or_create_bdd_node makes it): a large model has
// millions of variables, few of which a cover reads.
void bddpp_manager::add_unnamed_vars(int32_t n)
{
  var_capacity = std::max(var_capacity, n);
  var_nodes.resize(static_cast<size_t>(n), nullptr);
  index_of_id.resize(static_cast<size_t>(n));
  id_of_index.resize(static_cast<size_t>(n));
  for (int32_t k = nb_vars; k < n; k++) index_of_id[k] = id_of_index[k] = k;
  nb_vars = n;
}

void bddpp_manager::forget_covers()
{
  std::vector<int32_t>().swap(scratch_copies);
  cover_scratch.reset();
}

bddpp_manager& bddpp_manager::scratch_manager()
{
  if (!cover_scratch) {
    cover_scratch.reset(new bddpp_manager);
    cover_scratch->numbers_shown = false;
  }
  if (cover_scratch->nb_vars < nb_vars) cover_scratch->add_unnamed_vars(nb_vars);
  return *cover_scratch;
}

// The copy of f in the scratch manager, children before parents.
bdd bddpp_manager::in_scratch(const bdd& f)
{
  bddpp_manager& s = scratch_manager();
  if (scratch_copies.size() < static_cast<size_t>(next_number)) scratch_copies.resize(next_number, 0);
  auto copy_of = [&](const bdd_node* n) -> bdd_node* {
    if (n == terminal) return s.terminal;
    const int32_t c = scratch_copies[n->number];
    return c == 0 ? nullptr : s.node_by_number(c);
  };
  std::vector<const bdd_node*> todo;
  if (!copy_of(f.root)) todo.push_back(f.root);
  while (!todo.empty()) {
    const bdd_node* n = todo.back();
    bdd_node* t = copy_of(n->then_node);
    bdd_node* e = copy_of(n->else_node);
    if (!t || !e) {
      if (!t) todo.push_back(n->then_node);
      if (!e) todo.push_back(n->else_node);
      continue;
    }
    todo.pop_back();
    if (scratch_copies[n->number] != 0) continue;  // reached twice before its copy
    int link = 1;
    scratch_copies[n->number] = s.Find_or_create_bdd_node(n->var_index(), 1, n->else_link, t, e, link)->number;
  }
  return bdd(&s, f.link, copy_of(f.root));
}

// ---- containment of a cube, read on the diagram

// Whether every point of the noted cube gives (l, n) the value ONE (inside)
// or ZERO. A node and link found so once in a test is not walked again.
bool bddpp_manager::cube_walk_test(const bdd_node* term, const bdd_node* n, int l, bool inside)
{
  walk_steps++;
  for (;;) {
    if (n == term) return (l == 1) == inside;
    const int v = scratch_values[n->var_id];
    if (v == 2) break;
    if (v == 1) {
      n = n->then_node;
    } else {
      l *= n->else_link;
      n = n->else_node;
    }
  }
  uint32_t& stamp = walk_stamps[2 * static_cast<size_t>(n->number) + (l == 1 ? 1 : 0)];
  if (stamp == walk_stamp) return true;
  if (!cube_walk_test(term, n->then_node, l, inside) || !cube_walk_test(term, n->else_node, l * n->else_link, inside))
    return false;
  stamp = walk_stamp;  // the table does not move during a walk
  return true;
}

void bddpp_manager::new_walk(int32_t numbers)
{
  if (walk_stamps.size() < 2 * static_cast<size_t>(numbers)) walk_stamps.resize(2 * static_cast<size_t>(numbers), 0);
  if (++walk_stamp == 0) {
    std::fill(walk_stamps.begin(), walk_stamps.end(), 0);
    walk_stamp = 1;
  }
}

bool bddpp_manager::cube_test(const bdd& c, const bdd& f, bool inside)
{
  note_cube(c);
  new_walk(f.root->number + 1);
  const bool r = cube_walk_test(terminal, f.root, f.link, inside);
  for (int32_t i : scratch_noted) scratch_values[i] = 2;
  scratch_noted.clear();
  return r;
}

// ---- method 1, the quick route

namespace {

// The work a cover may be given, a few seconds' worth (bench/blowups.sh,
// bench/NOTES.md): a cover that needs more stops with its method's limit
// message. Steps are nodes met by the walks of the cube tests; words are
// those compared in the scans of the cubes of method 2. The work is weighed
// before it starts where it can be, and counted as it goes, over all the
// covers of the manager (of a run, in its scratch manager).
const uint64_t max_walk_steps = uint64_t(1) << 30;
const uint64_t max_scanned_words = uint64_t(8) << 30;

uint64_t saturating_mul(uint64_t a, uint64_t b)
{
  if (a != 0 && b > (uint64_t(1) << 62) / a) return uint64_t(1) << 62;
  return a * b;
}

// Whether the cubes cover every point: rows of `words` words of "has the
// variable" then `words` of "positive", split on a variable of the first
// row until a row has no literal left (covered) or no row is left.
bool cubes_cover_all(const std::vector<uint64_t>& rows, size_t words)
{
  const size_t width = 2 * words;
  if (rows.empty()) return false;
  for (size_t r = 0; r < rows.size(); r += width)
    if (std::all_of(rows.begin() + r, rows.begin() + r + words, [](uint64_t w) { return w == 0; })) return true;
  size_t k = 0;
  while (rows[k] == 0) k++;
  const uint64_t bit = rows[k] & (~rows[k] + 1);
  for (bool positive : {true, false}) {
    std::vector<uint64_t> half;
    for (size_t r = 0; r < rows.size(); r += width) {
      const bool has = (rows[r + k] & bit) != 0;
      if (has && ((rows[r + words + k] & bit) != 0) != positive) continue;
      half.insert(half.end(), rows.begin() + r, rows.begin() + r + width);
      half[half.size() - width + k] &= ~bit;
      half[half.size() - words + k] &= ~bit;
    }
    if (!cubes_cover_all(half, words)) return false;
  }
  return true;
}

}  // namespace

int bddpp_manager::quick_sop_1(bdd f, std::vector<bdd>& products, int& written)
{
  return quick_sop_1(*this, f, products, written);
}

// f may be of another manager, over the same variables (the model's, read
// here without a copy): only the products and their sums are made here.
int bddpp_manager::quick_sop_1(bddpp_manager& owner, bdd f, std::vector<bdd>& products, int& written)
{
  std::vector<std::vector<cube_literal>> cubes;
  const int count = quick_sop_1_cubes(owner, f, cubes, &products);
  written = static_cast<int>(cubes.size());
  for (int i = 0; i < count; i++)
    if (!products[i].root) products[i] = build_cube_chain(cubes[i], cubes[i].empty() ? 0 : cubes[i].size() - 1);
  return count;
}

// The cover of method 1 as literal lists, the kept ones first; a cube that
// had to be built for the sums of the others is in products too (null
// handles elsewhere), and products ends with ZERO up to the paths' number.
// f's constants are written as the product ONE or ZERO.
int bddpp_manager::quick_sop_1_cubes(bddpp_manager& owner, bdd f, std::vector<std::vector<cube_literal>>& cubes,
                                     std::vector<bdd>* products)
{
  products->clear();
  if (f.root == owner.terminal) {
    cubes.emplace_back();
    products->push_back(f.link == 1 ? Bdd_one() : Bdd_zero());
    return 1;
  }
  // Each product's literals are tried on f's diagram, then each product on
  // the others: (literals + 3) walks of f per product, each of at least the
  // product's literals; at most 2^literals products, counted where that
  // bound is too loose. The first products then tell what a walk costs,
  // and the rest is weighed again from them.
  const uint64_t steps_before = walk_steps;
  const uint64_t literals = owner.support_of(f.root).size();
  uint64_t paths = uint64_t(1) << std::min<uint64_t>(literals, 62);
  auto work = [&] { return walk_steps + saturating_mul(saturating_mul(paths, literals + 3), literals + 1); };
  if (work() > max_walk_steps) {
    paths = path_cover_count(owner).count(f.link, f.root);
    if (paths > static_cast<uint64_t>(max_products) || work() > max_walk_steps) path_cover_limit_passed();
  }
  // A literal is dropped when the product without it stays inside f, tried
  // in index order on the product as already enlarged.
  std::vector<int32_t> present;
  scratch_ready();
  owner.path_cover_products(f, [&](const std::vector<cube_literal>& path) {
    present.clear();
    for (const cube_literal& l : path) {
      present.push_back(l.index);
      scratch_values[l.index] = l.positive ? 1 : 0;
    }
    size_t left = present.size();
    for (int32_t k : present) {
      // With no literal left the product would be ONE, which is inside no
      // f but ONE (Bdd_reduce finds no common variable).
      if (left == 1) break;
      const int v = scratch_values[k];
      scratch_values[k] = 2;
      new_walk(f.root->number + 1);  // a diagram's nodes are older than its root
      if (cube_walk_test(owner.terminal, f.root, f.link, true))
        left--;
      else
        scratch_values[k] = v;
      if (walk_steps > max_walk_steps) path_cover_limit_passed();
    }
    cubes.emplace_back();
    for (int32_t k : present)
      if (scratch_values[k] != 2) cubes.back().push_back(cube_literal{k, scratch_values[k] == 1, 1, nullptr});
    for (int32_t k : present) scratch_values[k] = 2;
    const uint64_t done = cubes.size();
    if (done >= 64 && (done & (done - 1)) == 0 &&
        steps_before + saturating_mul((walk_steps - steps_before) / done, paths) > max_walk_steps)
      path_cover_limit_passed();
  });
  const int n = static_cast<int>(cubes.size());

  // The products cover f, each inside it: one is left out when the others
  // cover it, those before it that are kept and all those after it. A few
  // products are tried as cubes: the others, on the points of the one, must
  // cover all of them. More are tried on the sums of the others, as a prefix
  // and a suffix.
  std::vector<char> alive(static_cast<size_t>(n), 1);
  if (n <= 16) {
    // The products' variables are among f's, ranked by their ids.
    const bdd_support support = owner.support_of(f.root);
    auto rank = [&support](int32_t id) {
      return static_cast<size_t>(std::lower_bound(support.begin(), support.end(), id) - support.begin());
    };
    const size_t words = std::max<size_t>(1, (support.size() + 63) / 64);
    std::vector<uint64_t> bits(2 * words * static_cast<size_t>(n), 0);
    for (int j = 0; j < n; j++) {
      uint64_t* c = &bits[2 * words * static_cast<size_t>(j)];
      for (const cube_literal& l : cubes[j]) {
        const size_t r = rank(id_of_index[l.index]);
        c[r / 64] |= uint64_t(1) << (r % 64);
        if (l.positive) c[words + r / 64] |= uint64_t(1) << (r % 64);
      }
    }
    std::vector<uint64_t> rows;
    for (int j = 0; j < n; j++) {
      const uint64_t* p = &bits[2 * words * static_cast<size_t>(j)];
      rows.clear();
      for (int i = 0; i < n; i++) {
        const uint64_t* c = &bits[2 * words * static_cast<size_t>(i)];
        if (i == j || !alive[i]) continue;
        bool meets = true;
        for (size_t k = 0; k < words; k++)
          if ((c[k] & p[k] & (c[words + k] ^ p[words + k])) != 0) meets = false;
        if (!meets) continue;
        for (size_t k = 0; k < words; k++) rows.push_back(c[k] & ~p[k]);
        for (size_t k = 0; k < words; k++) rows.push_back(c[words + k] & ~p[k]);
      }
      if (cubes_cover_all(rows, words)) alive[j] = 0;
    }
    products->assign(static_cast<size_t>(n), bdd());
  } else {
    for (int j = 0; j < n; j++)
      products->push_back(build_cube_chain(cubes[j], cubes[j].empty() ? 0 : cubes[j].size() - 1));
    std::vector<bdd> after(n + 1, Bdd_zero());
    for (int j = n; j-- > 0;) after[j] = Bdd_or((*products)[j], after[j + 1]);
    bdd before = Bdd_zero();
    for (int j = 0; j < n; j++) {
      if (cube_inside((*products)[j], Bdd_or(before, after[j + 1])))
        alive[j] = 0;
      else
        before = Bdd_or(before, (*products)[j]);
      if (walk_steps > max_walk_steps) path_cover_limit_passed();
    }
  }

  int kept = 0;
  for (int j = 0; j < n; j++)
    if (alive[j]) {
      if (kept != j) {
        cubes[kept].swap(cubes[j]);
        (*products)[kept] = (*products)[j];
      }
      kept++;
    }
  for (int i = kept; i < n; i++) (*products)[i] = Bdd_zero();
  return kept;
}

const int32_t* bddpp_manager::method_1_cover_of(bddpp_manager& owner, bdd f)
{
  const size_t slot = cover_slot(f);
  if (slot >= owner_sop_at.size() || owner_sop_at[slot] == 0) {
    std::vector<std::vector<cube_literal>> cubes;
    std::vector<bdd> products;
    const int count = quick_sop_1_cubes(owner, f, cubes, &products);
    if (owner_sop_at.size() <= slot)
      owner_sop_at.resize(std::max(slot + 1, 2 * static_cast<size_t>(owner.next_number)), 0);
    owner_sop_at[slot] = static_cast<uint32_t>(sop_products.size() + 1);
    sop_products.push_back(count);
    for (int i = 0; i < count; i++) {
      const bool zero = Bdd_is_zero_tautologic(products[i]);
      sop_products.push_back(zero ? -1 : static_cast<int32_t>(cubes[i].size()));
      for (const cube_literal& l : cubes[i]) sop_products.push_back(2 * l.index + (l.positive ? 1 : 0));
    }
  }
  return &sop_products[owner_sop_at[slot] - 1];
}

// ---- method 2, the quick route

namespace {

// Cubes over the ranks of a function's support, as bits: per cube, words of
// "has the variable", then words of "with a positive literal".
class bit_cubes
{
public:
  explicit bit_cubes(size_t words) : words(words) {}
  size_t size() const { return bits.size() / (2 * words); }
  uint64_t* at(size_t i) { return &bits[2 * words * i]; }
  const uint64_t* at(size_t i) const { return &bits[2 * words * i]; }
  void push(const uint64_t* c) { bits.insert(bits.end(), c, c + 2 * words); }
  void put(size_t i, const uint64_t* c) { std::copy(c, c + 2 * words, at(i)); }
  // Whether every point of a is one of b: b's literals are among a's.
  bool inside(const uint64_t* a, const uint64_t* b) const
  {
    for (size_t k = 0; k < words; k++)
      if ((b[k] & ~a[k]) != 0 || ((a[words + k] ^ b[words + k]) & b[k]) != 0) return false;
    return true;
  }
  const size_t words;

private:
  std::vector<uint64_t> bits;
};

}  // namespace

int bddpp_manager::quick_sop_2(bdd f, std::vector<bdd>& products)
{
  if (Bdd_is_tautology(f)) return Bdd_sop_2(f, products);

  // The ternary tree of f, each subtree once per function: its variable's
  // rank, the functions of its three subtrees and its leaves ONE.
  std::vector<int32_t> support(support_of(f.root).begin(), support_of(f.root).end());
  std::unordered_map<int32_t, int32_t> rank;
  for (size_t i = 0; i < support.size(); i++) rank[index_of_id[support[i]]] = static_cast<int32_t>(i);
  struct subtree
  {
    int32_t rank;
    bdd then_f, else_f, both;
    uint64_t leaves;
  };
  std::unordered_map<int64_t, subtree> tree;
  auto word = [](const bdd& g) { return static_cast<int64_t>(g.link) * g.root->number; };
  const uint64_t cap = uint64_t(1) << 62;
  bool too_large = false;
  std::function<uint64_t(const bdd&)> leaves = [&](const bdd& g) -> uint64_t {
    if (g.root == terminal) return g.link == 1 ? 1 : 0;
    auto found = tree.find(word(g));
    if (found != tree.end()) return found->second.leaves;
    if (too_large || tree.size() > max_walk_steps / 256) {
      too_large = true;
      return cap;
    }
    subtree s{rank.at(g.root->var_index()), Bdd_then(g), Bdd_else(g), bdd(), 0};
    s.both = Bdd_and(s.then_f, s.else_f);
    const uint64_t a = leaves(s.then_f), b = leaves(s.else_f), c = leaves(s.both);
    s.leaves = std::min(cap, a + b + c);
    const uint64_t r = s.leaves;
    tree.emplace(word(g), s);
    return r;
  };
  // The walk scans the list at each leaf ONE, a list that ends with every
  // prime (check_prime_list_size): at least leaves times primes cubes.
  const uint64_t leaf_count = leaves(f);
  if (too_large) implicant_limit_passed();
  const size_t words = (support.size() + 63) / 64;
  uint64_t scans = leaf_count;
  if (leaf_count > 1000 || support.size() > 12) {
    const int64_t primes = prime_implicant_count(f);
    if (primes > max_products) implicant_limit_passed();
    scans = saturating_mul(leaf_count, primes < 0 ? leaf_count : static_cast<uint64_t>(primes));
  }
  if (scanned_words + saturating_mul(scans, words) > max_scanned_words) implicant_limit_passed();

  // The walk of Tdd::Bdd_implicants_loc, the cube as bits: a leaf's cube
  // takes the place of the first stored one inside it, or comes last.
  bit_cubes list(words);
  std::vector<uint64_t> cube(2 * words, 0);
  // The list also keeps cubes inside stored ones, so it can grow far past
  // the primes: the scans are counted as they go, and stop at the budget.
  // The list only grows, so the scans of the first leaves, for all of them,
  // are fewer than there will be: past the budget, the walk stops there.
  const uint64_t scanned_before = scanned_words;
  uint64_t leaves_done = 0;
  std::function<void(const bdd&)> walk = [&](const bdd& g) {
    if (g.root == terminal) {
      if (g.link == -1) return;
      scanned_words += list.size() * words;
      leaves_done++;
      if (scanned_words > max_scanned_words ||
          ((leaves_done & (leaves_done - 1)) == 0 &&
           scanned_before + saturating_mul((scanned_words - scanned_before) / leaves_done, leaf_count) >
               max_scanned_words))
        implicant_limit_passed();
      for (size_t i = 0; i < list.size(); i++)
        if (list.inside(list.at(i), cube.data())) {
          list.put(i, cube.data());
          return;
        }
      if (list.size() >= static_cast<size_t>(max_products)) implicant_limit_passed();
      list.push(cube.data());
      return;
    }
    const subtree& s = tree.at(word(g));
    const size_t w = static_cast<size_t>(s.rank) / 64;
    const uint64_t bit = uint64_t(1) << (s.rank % 64);
    cube[w] |= bit;
    cube[words + w] |= bit;
    walk(s.then_f);
    cube[words + w] &= ~bit;
    walk(s.else_f);
    cube[w] &= ~bit;
    walk(s.both);
  };
  walk(f);
  tree.clear();

  // A cube inside an earlier one goes (Tdd::Bdd_prime_implicants); one
  // inside a cube that went is inside the earlier cube that took it.
  const size_t listed = list.size();
  scanned_words += saturating_mul(saturating_mul(listed, listed) / 2, words);
  if (scanned_words > max_scanned_words) implicant_limit_passed();
  std::vector<size_t> alive;
  for (size_t j = 0; j < listed; j++) {
    bool inside = false;
    for (size_t i : alive)
      if (list.inside(list.at(j), list.at(i))) {
        inside = true;
        break;
      }
    if (!inside) alive.push_back(j);
  }
  std::vector<bdd> primes;
  std::vector<cube_literal> literals;
  for (size_t j : alive) {
    const uint64_t* c = list.at(j);
    literals.clear();
    for (size_t r = 0; r < support.size(); r++)
      if (c[r / 64] >> (r % 64) & 1)
        literals.push_back(cube_literal{index_of_id[support[r]], (c[words + r / 64] >> (r % 64) & 1) != 0, 1, nullptr});
    primes.push_back(build_cube_chain(literals, literals.empty() ? 0 : literals.size() - 1));
  }

  // Essential: a prime that the others do not cover (they cover f with it).
  const size_t np = primes.size();
  std::vector<bdd> after(np + 1, Bdd_zero());
  for (size_t i = np; i-- > 0;) after[i] = Bdd_or(primes[i], after[i + 1]);
  std::vector<bdd> essential, other;
  bdd before = Bdd_zero();
  for (size_t i = 0; i < np; i++) {
    (cube_inside(primes[i], Bdd_or(before, after[i + 1])) ? other : essential).push_back(primes[i]);
    before = Bdd_or(before, primes[i]);
    if (walk_steps > max_walk_steps) implicant_limit_passed();
  }
  after.clear();

  // Bdd_sop_2's completion: the essential primes, then the first prime
  // disjoint from what is covered while there is one (a prime that meets it
  // meets it ever after, so each search goes on from the last), then any
  // prime that still adds something.
  bdd g = Bdd_zero();
  int out = 0;
  for (const bdd& e : essential) {
    put_at(products, out++, e);
    g = Bdd_or(e, g);
  }
  bool stuck = false;
  size_t next = 0;
  while (g != f && !stuck) {
    stuck = true;
    for (; next < other.size(); next++) {
      if (walk_steps > max_walk_steps) implicant_limit_passed();
      if (cube_outside(other[next], g)) {
        put_at(products, out++, other[next]);
        g = Bdd_or(other[next], g);
        next++;
        stuck = false;
        break;
      }
    }
  }
  if (stuck)
    for (const bdd& r : other) {
      if (g == f) break;
      if (walk_steps > max_walk_steps) implicant_limit_passed();
      if (!cube_inside(r, g)) {
        put_at(products, out++, r);
        g = Bdd_or(r, g);
      }
    }
  return out;
}
