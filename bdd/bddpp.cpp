// The manager, its variables, nodes and unique table, and the simple queries
// on handles.
#include "bdd/bddpp.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <iterator>
#include <new>
#include <unordered_set>

#include <sys/mman.h>

#include "base/prefetch.h"
#include "base/process.h"
#include "base/view_set.h"

namespace {

uint64_t key_hash(int32_t var, int else_link, int32_t then_number, int32_t else_number)
{
  // The link rides with the variable, through every multiplication: added
  // last, it changed only the low bits, and a node and its twin of the other
  // link had one tag (one look-up in nine read a node in vain).
  uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(var)) << 1) | (else_link == 1 ? 1u : 0u);
  h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(then_number);
  h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(else_number);
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

// Both children are dereferenced, so this cannot be used on the terminal, whose children are null.
uint64_t node_key_hash(const bdd_node* n)
{
  return key_hash(n->var_id, n->else_link, n->then_node->number, n->else_node->number);
}

// Slots are chosen from the low bits, so the high half still tells apart most keys that collide on
// a slot.
uint32_t tag_of(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

}  // namespace

// ---- unique table

void* allocate_large_table(size_t bytes)
{
  // Blocks of 2 MiB or more are aligned and rounded up to whole multiples of that size, so a
  // request for 3 MiB takes 4 MiB. The madvise call is only a hint and its result does not matter.
  // Either branch returns memory to be released with free.
  const size_t huge = size_t(2) << 20;
  if (bytes < huge) {
    if (void* p = std::malloc(bytes)) return p;
    throw std::bad_alloc();
  }
  const size_t rounded = (bytes + huge - 1) / huge * huge;
  void* p = std::aligned_alloc(huge, rounded);
  if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return p;
}

// Numbers start at 1 because 0 marks an empty slot. Number 1 is the first place of the first
// chunk, and number chunk_size + 1 the first place of the second.
bdd_node* bdd_unique_table::node(uint32_t number) const
{
  const size_t k = number - 1;
  return (*chunks)[k / chunk_size] + k % chunk_size;
}

bdd_node* bdd_unique_table::find(int32_t var, int else_link, const bdd_node* t, const bdd_node* e) const
{
  if (slots.empty()) return nullptr;
  const size_t mask = slots.size() - 1;
  const uint32_t tag = tag_of(key_hash(var, else_link, t->number, e->number));
  for (size_t i = home(tag);; i = (i + 1) & mask) {
    const slot& s = slots[i];
    if (s.number == 0) return nullptr;
    if (s.tag != tag) continue;
    bdd_node* n = node(s.number);
    if (n->var_id == var && n->then_node == t && n->else_node == e && n->else_link == else_link) return n;
  }
}

void bdd_unique_table::put(bdd_node* n)
{
  if (4 * (used + 1) > 3 * slots.size()) grow();  // at most three quarters full
  const size_t mask = slots.size() - 1;
  const uint32_t tag = tag_of(node_key_hash(n));
  for (size_t i = home(tag);; i = (i + 1) & mask) {
    slot& s = slots[i];
    if (s.number == 0) {
      s = slot{static_cast<uint32_t>(n->number), tag};
      used++;
      return;
    }
    if (s.tag != tag) continue;
    const bdd_node* m = node(s.number);
    if (m->var_id == n->var_id && m->then_node == n->then_node && m->else_node == n->else_node &&
        m->else_link == n->else_link) {
      s.number = static_cast<uint32_t>(n->number);
      return;
    }
  }
}

void bdd_unique_table::put_new(bdd_node* n)
{
  if (4 * (used + 1) > 3 * slots.size()) grow();
  enter(slot{static_cast<uint32_t>(n->number), tag_of(node_key_hash(n))});
}

void bdd_unique_table::enter(slot s)
{
  const size_t mask = slots.size() - 1;
  size_t i = home(s.tag);
  while (slots[i].number != 0) i = (i + 1) & mask;
  slots[i] = s;
  used++;
}

void bdd_unique_table::grow()
{
  if (bits >= 32) throw std::bad_alloc();  // the tag holds the home of at most 2^32 slots
  bits = slots.empty() ? 10 : bits + 1;
  slot_vector old(size_t(1) << bits, slot{0, 0});
  old.swap(slots);
  used = 0;
  // A slot's home is the top bits of its tag, so the slots move in table
  // order to about twice their place: one pass over both tables, no node
  // read. The keys are all different: no comparison needed.
  for (const slot& s : old)
    if (s.number != 0) enter(s);
}

// ---- variables by name

size_t bdd_name_table::place(const String& name, uint64_t hash) const
{
  const uint32_t tag = tag_of(hash);
  const size_t mask = slots.size() - 1;
  size_t i = hash & mask;
  while (slots[i].id >= 0 && (slots[i].tag != tag || (*names)[slots[i].id] != name)) i = (i + 1) & mask;
  return i;
}

uint64_t bdd_name_table::hash_of(const String& name) { return view_hash(name); }

int32_t bdd_name_table::find(const String& name, uint64_t hash) const { return slots[place(name, hash)].id; }

int32_t bdd_name_table::find_or_put(const String& name, uint64_t hash, int32_t id)
{
  reserve(used + 1);
  slot& s = slots[place(name, hash)];
  if (s.id >= 0) return s.id;
  s = slot{id, tag_of(hash)};
  used++;
  return id;
}

void bdd_name_table::put(int32_t id)
{
  reserve(used + 1);
  enter(id, hash_of((*names)[id]));
}

void bdd_name_table::enter(int32_t id, uint64_t hash)
{
  const size_t mask = slots.size() - 1;
  size_t i = hash & mask;
  while (slots[i].id >= 0) i = (i + 1) & mask;
  slots[i] = slot{id, tag_of(hash)};
  used++;
}

// Three quarters full at most, like the unique table: a probe's slots are
// small and side by side, while a table twice the names' size would put the
// names of a large model in twice the memory, each look-up a miss in it.
void bdd_name_table::reserve(size_t n)
{
  size_t size = 64;
  while (3 * size < 4 * n) size *= 2;
  if (size <= slots.size()) return;
  std::vector<slot> old(size, slot{-1, 0});
  old.swap(slots);
  used = 0;
  for (const slot& s : old)
    if (s.id >= 0) enter(s.id, hash_of((*names)[s.id]));
}

g_longlong bdd_node_signature(int32_t v, int e, bdd_node* t, bdd_node* el)
{
  // The terminal is answered first because its children are null and are read below.
  if (v == -1) return g_longlong(-1);
  g_longlong s(static_cast<int32_t>(static_cast<uint32_t>(v) << 20));
  s = s | static_cast<uint32_t>(t->number);
  s = s << 20;
  s = s | static_cast<uint32_t>(el->number);
  s = s << 1;
  // The link becomes the lowest bit: 1 gives (2 & 2) >> 1 = 1, and -1 gives 0.
  s = s | static_cast<uint32_t>(((e + 1) & 2) >> 1);
  return s;
}

bdd_node::bdd_node(int32_t number, int32_t var_id, int refs, int else_link, bdd_node* then_node,
                   bdd_node* else_node)
    : then_node(then_node), else_node(else_node), var_id(var_id), number(number), refs(refs),
      else_link(static_cast<int8_t>(else_link)), mark(false), visit_number(0),
      // The support is computed when first asked for (support_of): most nodes
      // are intermediate results that nobody asks about, and on long chains
      // the sets would take memory quadratic in the chain.
      support_count(var_id >= 0 ? -1 : 0), support_first(nullptr)
{
}

bdd_support bddpp_manager::support_of(bdd_node* n)
{
  // Children before parents, without recursion (chains can be long).
  std::vector<bdd_node*> todo;
  if (n->support_count < 0) todo.push_back(n);
  while (!todo.empty()) {
    bdd_node* m = todo.back();
    if (m->support_count >= 0) {
      todo.pop_back();
      continue;
    }
    bdd_node* t = m->then_node;
    bdd_node* e = m->else_node;
    if (t->support_count < 0 || e->support_count < 0) {
      if (t->support_count < 0) todo.push_back(t);
      if (e->support_count < 0) todo.push_back(e);
      continue;
    }
    std::vector<int32_t>& ids = support_scratch;
    ids.clear();
    std::set_union(t->support_first, t->support_first + t->support_count, e->support_first,
                   e->support_first + e->support_count, std::back_inserter(ids));
    auto at = std::lower_bound(ids.begin(), ids.end(), m->var_id);
    if (at == ids.end() || *at != m->var_id) ids.insert(at, m->var_id);
    m->support_first = store_support(ids);
    m->support_count = static_cast<int32_t>(ids.size());
    todo.pop_back();
  }
  bdd_support s;
  s.first = n->support_first;
  s.count = n->support_count;
  return s;
}

const int32_t* bddpp_manager::store_support(const std::vector<int32_t>& ids)
{
  const size_t block = 1 << 16;
  if (ids.empty()) return nullptr;
  if (ids.size() > support_room) {
    // A support larger than a quarter block gets a block of its own, so the
    // room left in the current block is not thrown away.
    size_t size = ids.size() > block / 4 ? ids.size() : block;
    support_blocks.emplace_back(new int32_t[size]);
    // A large support leaves support_free and support_room alone, so small ones go on filling the
    // current block. With blocks of 65536 ids, a support of 20000 that does not fit gets its own
    // array, while one of 10000 starts a new shared block.
    if (size != block) {
      std::copy(ids.begin(), ids.end(), support_blocks.back().get());
      return support_blocks.back().get();
    }
    support_free = support_blocks.back().get();
    support_room = block;
  }
  const int32_t* first = support_free;
  std::copy(ids.begin(), ids.end(), support_free);
  support_free += ids.size();
  support_room -= ids.size();
  return first;
}

// Starting with chunk_used at the chunk size makes the first new_node allocate a chunk. The
// terminal is created here so that it gets number 1, before any variable.
bddpp_manager::bddpp_manager()
    : nb_vars(0), var_capacity(16), next_number(1), var_names(16), var_nodes(16, nullptr),
      index_of_id(16, 0), id_of_index(16, 0), nodes_by_index(16, nullptr),
      unique_map(new bdd_unique_table(&node_chunks, node_chunk_size)), ids_by_name(&var_names), terminal(nullptr), use_cache(true), chunk_used(node_chunk_size)
{
  terminal = new_node(-1, 1, 1, nullptr, nullptr);
}

bddpp_manager::~bddpp_manager()
{
  // Handles must not outlive their manager: they point into these chunks.
  isop_table.clear();
  for (size_t c = 0; c < node_chunks.size(); c++) {
    // Only the last chunk can be partly filled; its unused places hold no constructed node and
    // must not be destroyed.
    size_t used = c + 1 == node_chunks.size() ? chunk_used : node_chunk_size;
    for (size_t i = 0; i < used; i++) node_chunks[c][i].~bdd_node();
    ::operator delete(static_cast<void*>(node_chunks[c]));
  }
  delete unique_map;
}

// Creates the next node in number order and enters it into the unique table.
// Its key is new (a node that was looked for), so no entry is replaced. A
// variable's own node is found through var_nodes, never in the table: on
// large models the variables are half the nodes.
bdd_node* bddpp_manager::new_node(int32_t var_id, int refs, int else_link, bdd_node* t, bdd_node* e)
{
  if (next_number > node_budget) throw bdd_node_budget_passed{node_budget};
  if (chunk_used == node_chunk_size) {
    node_chunks.push_back(static_cast<bdd_node*>(::operator new(node_chunk_size * sizeof(bdd_node))));
    chunk_used = 0;
  }
  bdd_node* n = new (node_chunks.back() + chunk_used) bdd_node(next_number, var_id, refs, else_link, t, e);
  if (var_id >= 0 && !(t == terminal && e == terminal)) unique_map->put_new(n);
  chunk_used++;
  next_number++;
  return n;
}

bdd bddpp_manager::New_var_last(const String& name) { return bdd(this, 1, new_node_var_last(name)); }

void bddpp_manager::reserve_vars(int32_t n)
{
  if (n <= var_capacity) return;
  var_capacity = n;
  ids_by_name.reserve(static_cast<size_t>(n));
  var_names.resize(var_capacity);
  var_nodes.resize(var_capacity, nullptr);
  index_of_id.resize(var_capacity, 0);
  id_of_index.resize(var_capacity, 0);
  nodes_by_index.resize(var_capacity, nullptr);
}

bdd_node* bddpp_manager::new_node_var_last(const String& name)
{
  return new_node_var_last(name, bdd_name_table::hash_of(name));
}

bdd_node* bddpp_manager::new_node_var_last(const String& name, uint64_t hash)
{
  if (nb_vars >= var_capacity) reserve_vars(2 * var_capacity);
  // One probe finds the name or enters the new variable's id.
  const int32_t k = nb_vars;
  const int32_t found = ids_by_name.find_or_put(name, hash, k);
  if (found != k) return var_nodes[found];
  var_names[k] = name;
  bdd_node* n = new_node(k, 1, -1, terminal, terminal);
  var_nodes[k] = n;
  index_of_id[k] = k;
  id_of_index[k] = k;
  nodes_by_index[k] = n;
  nb_vars = k + 1;
  return n;
}

// How many names ahead a walk over many fetches their slots: enough misses
// in flight to hide the memory's latency, few enough to stay in the cache.
constexpr size_t names_ahead = 16;

void bddpp_manager::new_vars_last(const String* names, size_t count)
{
  for_each_fetched_ahead<names_ahead>(
      count, [&](size_t i) { return ids_by_name.prefetch(names[i]); },
      [&](size_t i, uint64_t hash) { new_node_var_last(names[i], hash); });
}

bdd bddpp_manager::Bdd_one() { return bdd(this, 1, terminal); }

// Both constants share the single terminal and differ only in the link, so a function and its
// negation need no separate nodes.
bdd bddpp_manager::Bdd_zero() { return bdd(this, -1, terminal); }

int bddpp_manager::Bdd_total_size() { return next_number; }

bdd bddpp_manager::Bdd_var_by_index(long index)
{
  if (index >= 0 && index < nb_vars) return bdd(this, 1, var_nodes[id_of_index[index]]);
  if (index == -1) return Bdd_one();
  std::cerr << "calling bddpp_manager::Bdd_var_by_index() with index= " << index << " :out of range!"
            << std::endl;
  return bdd();
}

// A variable's index is its id (see bdd_node::var_index): the node is read
// straight from var_nodes, one memory access fewer per name on large models.
bdd bddpp_manager::Bdd_var_by_name(const String& name)
{
  int32_t found = ids_by_name.find(name);
  if (found < 0) return Bdd_zero();
  return bdd(this, 1, var_nodes[found]);
}

// A name leads to its slot, then its variable's name (to compare) and node
// pointer, then the node: each step a cache miss on a large model. The names
// of a block take each step together, so that their misses overlap.
void bddpp_manager::vars_by_name(const String* names, const uint64_t* known, size_t count,
                                     std::vector<bdd>& vars)
{
  uint64_t hashes[names_ahead];
  int32_t ids[names_ahead];
  for (size_t first = 0; first < count; first += names_ahead) {
    const size_t n = std::min(names_ahead, count - first);
    for (size_t k = 0; k < n; k++) hashes[k] = known ? known[first + k] : ids_by_name.prefetch(names[first + k]);
    for (size_t k = 0; k < n; k++) {
      const int32_t id = ids_by_name.likely_id(hashes[k]);
      if (id >= 0 && id < nb_vars) {
        prefetch_line(&var_names[static_cast<size_t>(id)]);
        prefetch_line(&var_nodes[static_cast<size_t>(id)]);
      }
    }
    for (size_t k = 0; k < n; k++) {
      ids[k] = ids_by_name.find(names[first + k], hashes[k]);
      if (ids[k] >= 0) prefetch_line(var_nodes[static_cast<size_t>(ids[k])]);
    }
    for (size_t k = 0; k < n; k++)
      vars.push_back(ids[k] < 0 ? Bdd_zero() : bdd(this, 1, var_nodes[static_cast<size_t>(ids[k])]));
  }
}

long bddpp_manager::Index_var_by_name(const String& name)
{
  return ids_by_name.find(name);
}

long bddpp_manager::Index_var_by_name(const String& name, long hint)
{
  // The hint is checked against the stored name, so a wrong one costs only the ordinary search.
  if (hint >= 0 && hint < nb_vars && var_names[id_of_index[hint]] == name) return hint;
  return Index_var_by_name(name);
}

// There is no range check: the index must be from 0 to nb_vars - 1.
String bddpp_manager::Name_var_by_index(long index) { return var_names[id_of_index[index]]; }

long bddpp_manager::Bdd_if_id(bdd f)
{
  if (f.manager != this || !f.root) {
    std::cerr << "Error in bddpp_manager::Bdd_if_id(): bad Bdd manager or bdd not initialized!"
              << std::endl;
    // This -3 stays distinct from -1, the var_id of the terminal, so callers can tell a bad handle
    // from a constant.
    return -3;
  }
  return f.root->var_id;
}

long bddpp_manager::Id_var_by_bdd(bdd f) { return Bdd_if_id(f); }

long bddpp_manager::Bdd_if_index(bdd f)
{
  if (f.manager != this || !f.root) {
    std::cerr << "Error in bddpp_manager::Bdd_if_index(): bad Bdd manager or bdd not initialized!"
              << std::endl;
    return -3;
  }
  return f.root->var_index();
}

String bddpp_manager::Name_var_by_bdd(bdd f)
{
  long id = f.root ? f.root->var_id : -3;
  if (id >= 0 && id < nb_vars) return var_names[id];
  if (f.root == terminal) return f.link == 1 ? "1" : "0";
  std::cerr << "error in bddpp_manager::Name_var_by_bdd()" << std::endl
            << "bdd defined by: " << f << ", is not correct ..." << std::endl
            << "(typebdd = " << id << ")" << std::endl;
  throw fatal_error(1);
}

bdd bddpp_manager::Bdd_then(bdd f)
{
  if (f.root == terminal) return Bdd_one();
  return bdd(this, f.link, f.root->then_node);
}

bdd bddpp_manager::Bdd_else(bdd f)
{
  if (f.root == terminal) return Bdd_one();
  // The sign of f applies to both branches, but only the else edge has a link of its own. For a
  // negated variable the product is -1 * -1 = 1, so its else branch is the constant one.
  return bdd(this, f.link * f.root->else_link, f.root->else_node);
}

bdd bddpp_manager::Bdd_if(bdd f)
{
  long index = f.root ? f.root->var_index() : -3;
  if (index < 0 || index >= nb_vars) {
    std::cerr << std::endl
              << "calling bddpp_manager::Bdd_if() with bdd index= " << index << " :out of range!"
              << std::endl;
    return Bdd_zero();
  }
  return bdd(this, 1, var_nodes[id_of_index[index]]);
}

namespace {

// Whether n is one of m's variables' own nodes (a node of another manager is not).
bool is_variable_of(const bddpp_manager* m, const bdd_node* n)
{
  return n && n->var_id >= 0 && n->var_id < m->nb_vars && m->var_nodes[n->var_id] == n;
}

}  // namespace

int bddpp_manager::Bdd_is_var(bdd f) { return is_variable_of(this, f.root) && f.link == 1; }

int bddpp_manager::Bdd_is_negvar(bdd f) { return is_variable_of(this, f.root) && f.link == -1; }

int bddpp_manager::Bdd_is_tautology(bdd f) { return f.root == terminal; }

int bddpp_manager::Bdd_is_tautology(bdd f, int v)
{
  return v != 0 ? Bdd_is_one_tautologic(f) : Bdd_is_zero_tautologic(f);
}

int bddpp_manager::Bdd_is_one_tautologic(bdd f) { return f.root == terminal && f.link == 1; }

int bddpp_manager::Bdd_is_zero_tautologic(bdd f) { return f.root == terminal && f.link == -1; }

std::set<long> bddpp_manager::set_of_id_depend_on(bdd f)
{
  if (f.manager != this || !f.root) {
    std::cerr << "Warning: call  bddpp_manager::set_of_index_depend_on() with a bad manager" << std::endl;
    return std::set<long>();
  }
  const bdd_support ids = support_of(f.root);
  return std::set<long>(ids.begin(), ids.end());
}

std::set<long> bddpp_manager::set_of_index_depend_on(bdd f)
{
  if (f.manager != this || !f.root) return set_of_id_depend_on(f);  // its warning, an empty set
  // Indices are ids here, so ascending ids give ascending indices and each
  // goes in at the end; the hint only saves the search.
  std::set<long> indices;
  for (int32_t id : support_of(f.root)) indices.insert(indices.end(), index_of_id[id]);
  return indices;
}

int bddpp_manager::Bdd_depends_on(bdd f, bdd v) { return Bdd_node_depends_on(f.root, v.root); }

int bddpp_manager::Bdd_node_depends_on(bdd_node* n, bdd_node* m)
{
  if (!n || !m || !owns(n) || !owns(m)) {
    std::cerr << "Error in bddpp_manager::Bdd_node_depends_on():  bad Bdd manager or bdd(s) not initialized!"
              << std::endl;
    return 0;
  }
  if (n->var_id == m->var_id) return 1;
  if (n == terminal) return 0;
  const bdd_support ids = support_of(n);
  return std::binary_search(ids.begin(), ids.end(), m->var_id) ? 1 : 0;
}

int bddpp_manager::exists_common_variables(bdd& f, bdd& g)
{
  if (!f.root || !g.root) return 0;
  const bdd_support a = support_of(f.root);
  const bdd_support b = support_of(g.root);
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j)
      ++i;
    else if (*j < *i)
      ++j;
    else
      return 1;
  }
  return 0;
}

bdd_node* bddpp_manager::Find_or_create_bdd_node(long index, int t_link, int e_link, bdd_node* t,
                                                 bdd_node* e, int& link)
{
  e_link *= t_link;
  link *= t_link;
  if (index == -1) return terminal;
  // An index past the last variable has no variable node to stand for.
  if (index < 0 || index >= nb_vars) return nullptr;
  if (t == terminal && e == terminal) {
    if (e_link == 1) return terminal;
    bdd_node*& v = var_nodes[id_of_index[index]];
    if (!v) v = new_node(id_of_index[index], 1, -1, terminal, terminal);  // a scratch manager's, made when first met
    return v;
  }
  long ti = t->var_index();
  long ei = e->var_index();
  if (!(index < ti || ti < 0) || !(index < ei || ei < 0)) {
    std::cerr << "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():" << std::endl
              << "  index " << index << " is not less than ";
    if (!(index < ti || ti < 0))
      std::cerr << " its then node index (" << ti << ")";
    else
      std::cerr << " its else node index (" << ei << ")";
    std::cerr << std::endl;
    return nullptr;
  }
  if (bdd_node* found = unique_map->find(static_cast<int32_t>(index), e_link, t, e)) {
    found->refs++;
    return found;
  }
  return create_bdd_node(index, e_link, t, e);
}

bdd_node* bddpp_manager::create_bdd_node(long index, int e_link, bdd_node* t, bdd_node* e)
{
  bdd_node* n = new_node(id_of_index[index], 1, e_link, t, e);
  // The children are counted only after new_node has returned, so a passed budget leaves their
  // counts unchanged.
  t->refs++;
  e->refs++;
  return n;
}

void bddpp_manager::Map_integrate(bdd_node* n) { unique_map->put(n); }

void bddpp_manager::Bdd_global_clear_marks()
{
  if (!unique_map) return;
  // The terminal and every node of the unique table, by number.
  for (int32_t n = 1; n < next_number; n++) node_by_number(n)->mark = false;
}

void bddpp_manager::Bdd_clear_marks(bdd_node* n)
{
  // Each reachable node once: the marks end up the same as when every path
  // is walked, without the cost of walking them.
  std::vector<bdd_node*> todo;
  std::unordered_set<bdd_node*> seen;
  if (n) todo.push_back(n);
  while (!todo.empty()) {
    bdd_node* m = todo.back();
    todo.pop_back();
    // The marks cannot record the visit because they are what is being cleared, hence the separate
    // set.
    if (!seen.insert(m).second) continue;
    m->mark = false;
    long index = m->var_index();
    if (index < 0 || index >= nb_vars) continue;
    if (m->else_node) todo.push_back(m->else_node);
    if (m->then_node) todo.push_back(m->then_node);
  }
}

// Numbers nodes in depth-first order, then branch before else branch, and returns the next free
// number. Marks must be clear beforehand, since a marked node is skipped with its whole subgraph.
// For a variable's node and start 0, the node gets 0, the terminal 1, and the else edge finds the
// terminal marked, so the result is 2.
long bddpp_manager::Bdd_incremental_id(bdd_node* n, long start)
{
  if (!n) {
    std::cerr << "Warning: call bddpp_manager::Bdd_incremental_id() with null reference!" << std::endl;
    return start;
  }
  if (n->mark) return start;
  n->mark = true;
  n->visit_number = static_cast<int>(start);
  if (n == terminal) return start + 1;
  long s = Bdd_incremental_id(n->then_node, start + 1);
  return Bdd_incremental_id(n->else_node, s);
}
