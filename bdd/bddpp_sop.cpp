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

#include "bddpp.h"
#include "driver/process.h"

namespace {

const int max_products = 1000000;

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

}  // namespace

int bddpp_manager::Bdd_sop(bdd f, std::vector<bdd>& products, int method)
{
  if (f.manager != this) {
    std::cerr << "ERROR in bddpp_manager::Bdd_sop():" << std::endl;
    std::cerr << "   bdd : " << f << ", is not allocated or associated with a bad BDD manager..."
              << std::endl;
    krevin_exit(1);
  }
  const int m = method >= 1 && method <= 3 ? method : 0;
  if (!use_cache || !f.root) {
    if (m == 1) return Bdd_sop_1(f, products);
    if (m == 2) return Bdd_sop_2(f, products);
    if (m == 3) return Bdd_sop_3(f, products);
    return Bdd_sop_0(f, products);
  }

  std::vector<uint32_t>& at = sop_at[m];
  const size_t slot = 2 * static_cast<size_t>(f.root->number) + (f.link == 1 ? 1 : 0);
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
  const size_t slot = 2 * static_cast<size_t>(f.root->number) + (f.link == 1 ? 1 : 0);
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

  bdd g = f;
  int i = 0;
  while (!Bdd_is_zero_tautologic(g)) {
    bdd p = Bdd_satisfy(g);
    g = Bdd_and(g, Bdd_not(p));
    if (i >= max_products) {
      std::cerr << "ERREUR: number of products exceeds limit of " << max_products << std::endl;
      std::cerr << "process aborted !" << std::endl;
      krevin_exit(1);
    }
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
  if (count >= max_products) {
    std::cerr << "error in Tdd::Bdd_implicants_loc() " << std::endl;
    std::cerr << "excessive number of products ..." << std::endl;
    krevin_exit(1);
  }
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
