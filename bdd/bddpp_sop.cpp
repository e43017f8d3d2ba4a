// Sum-of-products covers: disjoint paths (method 0), paths with literals
// dropped and redundant products removed (method 1), essential prime
// implicants completed from the other primes (method 2); the irredundant
// cover of method 3 is in bddpp_isop.cpp.
//
// Every step below creates nodes through the operators, and node numbers
// show in the generated node arrays, so the call order here is part of the
// output: keep it.
#include <algorithm>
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
  for (size_t k = m.Support(f.root).size(); k > 0 && leaves <= static_cast<uint64_t>(max_products); k--)
    leaves *= 3;
  if (leaves <= static_cast<uint64_t>(max_products)) return;
  if (m.Prime_implicant_count(f) <= max_products) return;
  implicant_limit_passed();
}

}  // namespace

uint64_t bddpp_manager::Path_cover_size(bdd f) const { return path_cover_count(*this).count(f.link, f.root); }

// f's nodes are copied by value (no node is created here): its variables by
// their rank in its support, children before parents.
int64_t bddpp_manager::Prime_implicant_count(bdd f)
{
  // A cube (each node with ZERO on one side) is its only prime: the usual
  // large function at this level, counted here without the set-up of BuDDy.
  int link = f.link;
  const bdd_node* node = f.root;
  while (node != terminal) {
    const int else_link = link * node->else_link;
    if (node->then_node == terminal && link == -1) {
      link = else_link;
      node = node->else_node;
    } else if (node->else_node == terminal && else_link == -1) {
      node = node->then_node;
    } else {
      break;
    }
  }
  if (node == terminal) return link == 1 ? 1 : 0;

  std::vector<long> indices;
  for (int32_t id : Support(f.root)) indices.push_back(index_of_id[id]);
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
    if (m == 1) return Bdd_sop_1(f, products);
    if (m == 2) return Bdd_sop_2(f, products);
    if (m == 3) return Bdd_sop_3(f, products);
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
    count = sop_1(f, products, written);
  } else {
    count = m == 2 ? Bdd_sop_2(f, products) : m == 3 ? Bdd_sop_3(f, products) : Bdd_sop_0(f, products);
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
