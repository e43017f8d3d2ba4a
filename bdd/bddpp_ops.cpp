// Boolean operators, literal arrays, satisfying paths, cofactors,
// quantification and reduction.
//
// Node numbers are handed out in the order in which these operations call
// Find_or_create_bdd_node, so the order of the recursive calls (then before
// else, first operand before second) is part of the generated text. The
// caches below never change that order: a repeated sub-call with the same
// arguments would only find nodes its first occurrence created.
#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "base/process.h"
#include "bdd/bddpp.h"

namespace {

const size_t op_cache_min = size_t(1) << 12;
const size_t op_cache_max = size_t(1) << 20;
const size_t op_cache_free = size_t(1) << 16;
const size_t op_hit_share = 8;

const int32_t op_tag_and = 1;
const int32_t op_tag_or = 2;
const int32_t op_result_plain = 16;  // in a stored entry: the result's link is +1

// Operator and both links in one non-zero word.
int32_t op_links(bool conj, int la, int lb)
{
  return (conj ? op_tag_and : op_tag_or) | (la == 1 ? 4 : 0) | (lb == 1 ? 8 : 0);
}

}  // namespace

bdd bddpp_manager::Bdd_not(bdd f) { return bdd(f.manager, -f.link, f.root); }

bdd bddpp_manager::Bdd_and(bdd f, bdd g)
{
  int link = 1;
  bdd_node* n = Bdd_and(f.link, f.root, g.link, g.root, link);
  return bdd(this, link, n);
}

bdd bddpp_manager::Bdd_or(bdd f, bdd g)
{
  int link = 1;
  bdd_node* n = Bdd_or(f.link, f.root, g.link, g.root, link);
  return bdd(this, link, n);
}

bdd_node* bddpp_manager::Bdd_and(int la, bdd_node* x, int lb, bdd_node* y, int& link)
{
  return combine(true, la, x, lb, y, link);
}

bdd_node* bddpp_manager::Bdd_or(int la, bdd_node* x, int lb, bdd_node* y, int& link)
{
  return combine(false, la, x, lb, y, link);
}

size_t bddpp_manager::op_slot(int32_t x, int32_t y, int32_t links) const
{
  uint64_t h = static_cast<uint32_t>(x);
  h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(y);
  h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(links);
  h ^= h >> 29;
  return static_cast<size_t>(h) & (op_cache.size() - 1);
}

// Conjunction (conj) or disjunction of (la, x) and (lb, y). Recursion depth
// is bounded by the number of variables on a path.
bdd_node* bddpp_manager::combine(bool conj, int la, bdd_node* x, int lb, bdd_node* y, int& link)
{
  if (!x || !y) {
    if (conj) {
      std::cerr << "ERROR: call bddpp_manager::Bdd_and() with null reference" << std::endl
                << "Bdd_and(" << static_cast<void*>(x) << "," << static_cast<void*>(y) << ")"
                << std::endl;
    } else {
      std::cerr << "ERROR: call bddpp_manager::Bdd_or() with null reference" << std::endl;
    }
    throw fatal_error(1);
  }

  // Terminal cases; the absorbing constant is ZERO for the conjunction and
  // ONE for the disjunction.
  const int absorbing = conj ? -1 : 1;
  if (x == terminal) {
    if (la == -absorbing) {
      link = lb;
      return y;
    }
    link = absorbing;
    return terminal;
  }
  if (y == terminal) {
    if (lb == -absorbing) {
      link = la;
      return x;
    }
    link = absorbing;
    return terminal;
  }
  if (x == y) {
    if (la == lb) {
      link = lb;
      return y;
    }
    link = absorbing;
    return terminal;
  }

  // Both operand orders create the same nodes in the same order (the split
  // operand always goes first and the terminal cases are symmetric), so the
  // cache keys the pair by ascending node number.
  const bdd_node* kx = x;
  const bdd_node* ky = y;
  int kla = la;
  int klb = lb;
  if (kx->number > ky->number) {
    std::swap(kx, ky);
    std::swap(kla, klb);
  }
  const int32_t links = op_links(conj, kla, klb);
  if (use_cache && !op_cache.empty()) {
    const op_entry& hit = op_cache[op_slot(kx->number, ky->number, links)];
    op_looked++;
    if ((hit.links & ~op_result_plain) == links && hit.x == kx->number && hit.y == ky->number) {
      op_hit++;
      link = (hit.links & op_result_plain) ? 1 : -1;
      return node_by_number(hit.node);
    }
  }

  long ix = x->var_index();
  long iy = y->var_index();
  long top;
  int tl = 1;
  int el = 1;
  bdd_node* t;
  bdd_node* e;
  if (ix < iy) {
    top = ix;
    t = combine(conj, la, x->then_node, lb, y, tl);
    e = combine(conj, la * x->else_link, x->else_node, lb, y, el);
  } else if (iy < ix) {
    top = iy;
    t = combine(conj, lb, y->then_node, la, x, tl);
    e = combine(conj, lb * y->else_link, y->else_node, la, x, el);
  } else {
    top = ix;
    t = combine(conj, la, x->then_node, lb, y->then_node, tl);
    e = combine(conj, la * x->else_link, x->else_node, lb * y->else_link, y->else_node, el);
  }

  bdd_node* r;
  if (t == e && tl == el) {
    r = t;
    link = tl;
  } else {
    link = 1;
    r = Find_or_create_bdd_node(top, tl, el, t, e, link);
  }

  long ir = r ? r->var_index() : -1;
  if (ir != -1 && ir < ix && ir < iy) {
    std::cerr << "INTERNAL ERROR in " << (conj ? "Bdd_and" : "Bdd_or")
              << "(): result has an index (" << ir << ") less than the operands (" << ix << ") and ("
              << iy << ")!" << std::endl;
    dump_operands(la, x, lb, y, link, r);
    throw fatal_error(1);
  }

  if (use_cache && r) {
    // The table doubles when the results stored since it began reach its
    // slots; past op_cache_free slots (a megabyte), only if results are
    // found again (one look-up in op_hit_share or more since it was last
    // weighed): a large table that finds little costs more than it saves
    // (bench/NOTES.md). A new table starts empty.
    op_stored++;
    if (op_cache.size() < op_cache_min) {
      op_cache.assign(op_cache_min, op_entry{0, 0, 0, 0});
    } else if (op_stored >= op_cache.size() && op_cache.size() < op_cache_max) {
      if (op_cache.size() < op_cache_free || op_hit * op_hit_share >= op_looked)
        op_cache.assign(2 * op_cache.size(), op_entry{0, 0, 0, 0});
      else
        op_stored = 0;  // weighed again after as many results more
      op_looked = op_hit = 0;
    }
    op_cache[op_slot(kx->number, ky->number, links)] =
        op_entry{kx->number, ky->number, links | (link == 1 ? op_result_plain : 0), r->number};
  }
  return r;
}

void bddpp_manager::dump_operands(int la, bdd_node* x, int lb, bdd_node* y, int lr, bdd_node* r)
{
  Bdd_global_clear_marks();
  long s = Bdd_incremental_id(x, 0);
  s = Bdd_incremental_id(y, s);
  Bdd_incremental_id(r, s);
  Bdd_clear_marks(x);
  Bdd_clear_marks(y);
  Bdd_clear_marks(r);
  std::cerr << std::endl << std::endl;
  std::cerr << "x= " << (la == -1 ? "NOT" : "") << std::endl;
  Print_bdd_structure_loc(std::cerr, 5, x);
  std::cerr << "y=" << (lb == -1 ? "NOT" : "") << std::endl;
  Print_bdd_structure_loc(std::cerr, 5, y);
  std::cerr << "result=" << (lr == -1 ? "NOT" : "") << std::endl;
  Print_bdd_structure_loc(std::cerr, 5, r);
}

// The cube of the literal of index (positive: the variable, else its
// negation) and the cube S below it: x ? S : ZERO, or x ? ZERO : S. Above a
// node just created (is_new) no node can be found, so this one is created
// at once; is_new tells whether it was.
bdd_node* bddpp_manager::cube_node(long index, bool positive, int below_link, bdd_node* below, bool& is_new,
                                   int& link)
{
  int tl = positive ? below_link : -1;
  int el = positive ? -1 : below_link;
  bdd_node* t = positive ? below : terminal;
  bdd_node* e = positive ? terminal : below;
  link = 1;
  if (is_new) {
    el *= tl;
    link *= tl;
    return create_bdd_node(index, el, t, e);
  }
  const int32_t before = next_number;
  bdd_node* n = Find_or_create_bdd_node(index, tl, el, t, e, link);
  is_new = next_number != before;
  return n;
}

// Builds a cube's chain bottom up from the literal at p (see the header).
// Once one node is new, every node above it is new too (a child is new), so
// those are not looked up.
bdd bddpp_manager::build_cube_chain(std::vector<cube_literal>& cube, size_t p)
{
  if (cube.empty()) return Bdd_one();
  bool is_new = false;
  for (size_t k = p + 1; k-- > 0;) {
    const int below_link = k + 1 < cube.size() ? cube[k + 1].link : 1;
    bdd_node* below = k + 1 < cube.size() ? cube[k + 1].chain : terminal;
    cube[k].chain = cube_node(cube[k].index, cube[k].positive, below_link, below, is_new, cube[k].link);
  }
  return bdd(this, cube.front().link, cube.front().chain);
}

// The cube so far is kept as its literals by index, each with its chain.
// Conjoining a literal on variable v, Bdd_and walks the chain down to v,
// makes v's node over the chain below v, then remakes the nodes above,
// bottom up: build_cube_chain from v's place. A literal already in the cube
// leaves it (same sign) or makes it ZERO (other sign); a constant ONE
// changes nothing, ZERO absorbs.
bdd bddpp_manager::and_literals(const std::vector<bdd>& literals)
{
  std::vector<cube_literal> cube;
  bdd result = Bdd_one();
  size_t i = 0;
  for (; i < literals.size(); i++) {
    const bdd& l = literals[i];
    if (Bdd_is_one_tautologic(l)) continue;
    if (Bdd_is_zero_tautologic(l) || !(Bdd_is_var(l) || Bdd_is_negvar(l))) break;
    const int32_t v = static_cast<int32_t>(l.root->var_index());
    const bool positive = l.link == 1;
    auto at = std::lower_bound(cube.begin(), cube.end(), v,
                               [](const cube_literal& e, int32_t index) { return e.index < index; });
    if (at != cube.end() && at->index == v) {
      if (at->positive == positive) continue;
      result = Bdd_zero();
      i = literals.size();
      break;
    }
    const size_t p = static_cast<size_t>(at - cube.begin());
    cube.insert(at, cube_literal{v, positive, 1, nullptr});
    result = build_cube_chain(cube, p);
  }
  // What the shortcut does not cover goes through Bdd_and.
  for (; i < literals.size(); i++) result = Bdd_and(result, literals[i]);
  return result;
}

bdd bddpp_manager::Bdd_xor(bdd f, bdd g)
{
  bdd a = Bdd_and(f, Bdd_not(g));
  bdd b = Bdd_and(Bdd_not(f), g);
  return Bdd_or(a, b);
}

bdd bddpp_manager::Bdd_xnor(bdd f, bdd g) { return Bdd_not(Bdd_xor(f, g)); }

int bddpp_manager::Bdd_equiv(bdd f, bdd g) { return Bdd_is_one_tautologic(Bdd_xnor(f, g)); }

int bddpp_manager::Bdd_imply(bdd f, bdd g) { return Bdd_is_one_tautologic(Bdd_or(Bdd_not(f), g)); }

int bddpp_manager::Bdds_excl(bdd f, bdd g) { return Bdd_is_zero_tautologic(Bdd_and(f, g)); }

void bddpp_manager::Bdd_node_to_literals(int link, bdd_node* n, int* values)
{
  for (int32_t i = 0; i < nb_vars; i++) values[i] = 2;
  if (!n) {
    std::cerr << "Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd node !" << std::endl;
    return;
  }
  if (n == terminal) {
    if (link == 1) {
      std::cerr << "ERROR in  bddpp_manager::Bdd_node_to_literals() :" << std::endl
                << "constant 1 is not a literal ..." << std::endl;
      throw fatal_error(1);
    }
    return;
  }
  for_each_cube_literal(terminal, link, n,
                        [values](const bdd_node* k, bool positive) { values[k->var_index()] = positive ? 1 : 0; });
}

void bddpp_manager::Bdd_to_literals(bdd f, int* values) { Bdd_node_to_literals(f.link, f.root, values); }

bdd bddpp_manager::Literals_to_bdd(int* values)
{
  bdd result = Bdd_one();
  for (int32_t i = 0; i < nb_vars; i++) {
    if (values[i] == 0)
      result = Bdd_and(result, Bdd_not(Bdd_var_by_index(i)));
    else if (values[i] == 1)
      result = Bdd_and(result, Bdd_var_by_index(i));
  }
  return result;
}

int bddpp_manager::Bdd_OneSat(bdd_node* n, int link, int* values)
{
  if (!n) {
    std::cerr << "ERROR: call bddpp_manager::Bdd_OneSat() with null reference" << std::endl;
    throw fatal_error(1);
  }
  if (n == terminal) return link == 1 ? 1 : 0;
  long index = n->var_index();
  values[index] = 1;
  if (Bdd_OneSat(n->then_node, link, values) == 1) return 1;
  values[index] = 0;
  return Bdd_OneSat(n->else_node, link * n->else_link, values);
}

void bddpp_manager::scratch_ready()
{
  if (scratch_values.size() < static_cast<size_t>(nb_vars)) scratch_values.resize(nb_vars, 2);
  scratch_noted.clear();
}

void bddpp_manager::note_cube(const bdd& c)
{
  scratch_ready();
  for_each_cube_literal(terminal, c.link, c.root, [this](const bdd_node* n, bool positive) {
    const int32_t index = static_cast<int32_t>(n->var_index());
    scratch_noted.push_back(index);
    scratch_values[index] = positive ? 1 : 0;
  });
}

// Bdd_OneSat into a list of literals: only the variables the path meets.
// A branch that fails is ZERO itself (no other node of a diagram is), so it
// leaves nothing to take back but its own literal.
void bddpp_manager::first_path(bdd_node* n, int link, std::vector<cube_literal>& cube)
{
  while (n != terminal) {
    const int32_t index = static_cast<int32_t>(n->var_index());
    if (n->then_node == terminal && link == -1) {
      cube.push_back(cube_literal{index, false, 1, nullptr});
      link *= n->else_link;
      n = n->else_node;
    } else {
      cube.push_back(cube_literal{index, true, 1, nullptr});
      n = n->then_node;
    }
  }
  if (link == -1) cube.clear();  // f is ZERO: no path, the cube of no literal
}

// The cube of f's first path: where numbers show, the conjunction of its
// literals in index order (each new literal is below the cube so far, whose
// chain it rebuilds); elsewhere its chain alone, from the bottom up.
bdd bddpp_manager::Bdd_satisfy(bdd f)
{
  if (!f.root) {
    std::cerr << "ERROR: call bddpp_manager::Bdd_OneSat() with null reference" << std::endl;
    throw fatal_error(1);
  }
  std::vector<cube_literal> path;
  first_path(f.root, f.link, path);
  if (!numbers_shown) return build_cube_chain(path, path.empty() ? 0 : path.size() - 1);
  std::vector<cube_literal> cube;
  bdd result = Bdd_one();
  for (const cube_literal& l : path) {
    cube.push_back(l);
    result = build_cube_chain(cube, cube.size() - 1);
  }
  return result;
}

int bddpp_manager::Bdd_is_cube(bdd f)
{
  return f.root && for_each_cube_literal(terminal, f.link, f.root, [](const bdd_node*, bool) {}) ? 1 : 0;
}

bdd_node* bddpp_manager::cube_walk(bdd_node* n, int l, const int* values,
                                   std::unordered_map<const bdd_node*, std::pair<bdd_node*, int>>* memo,
                                   int& link)
{
  // Variables fixed by the cube: follow the chosen branch.
  while (n != terminal) {
    int v = values[n->var_index()];
    if (v == 1) {
      n = n->then_node;
    } else if (v == 0) {
      l *= n->else_link;
      n = n->else_node;
    } else {
      break;
    }
  }
  if (n == terminal) {
    link = l;
    return terminal;
  }
  if (memo) {
    auto found = memo->find(n);
    if (found != memo->end()) {
      link = found->second.second * l;
      return found->second.first;
    }
  }
  int tl = 1;
  int el = 1;
  bdd_node* t = cube_walk(n->then_node, l, values, memo, tl);
  bdd_node* e = cube_walk(n->else_node, l * n->else_link, values, memo, el);
  link = 1;
  bdd_node* r = Find_or_create_bdd_node(n->var_index(), tl, el, t, e, link);
  if (memo) (*memo)[n] = std::make_pair(r, link * l);
  return r;
}

bdd bddpp_manager::Bdd_cube_reduce(bdd f, bdd c)
{
  if (!f.root) {
    std::cerr << "Error in Bdd_cube_reduce(): bdd has a Null pointer!" << std::endl;
    throw fatal_error(1);
  }
  if (f.root == terminal) return f;
  if (!c.root) {
    std::cerr << "Error in Bdd_cube_reduce(): assertion has a Null pointer!" << std::endl;
    throw fatal_error(1);
  }
  if (c.root == terminal) return f;
  // The literals of c on the scratch array, every other entry 2.
  note_cube(c);
  std::unordered_map<const bdd_node*, std::pair<bdd_node*, int>> memo;
  int link = 1;
  bdd_node* r = cube_walk(f.root, f.link, scratch_values.data(), use_cache ? &memo : nullptr, link);
  for (int32_t i : scratch_noted) scratch_values[i] = 2;
  scratch_noted.clear();
  return bdd(this, link, r);
}

bdd bddpp_manager::Bdd_exist(bdd f, bdd v)
{
  if (!Bdd_is_var(v) && !Bdd_is_negvar(v)) return f;
  if (!Bdd_depends_on(f, v)) return f;
  bdd c = Bdd_cube_reduce(f, v);
  bdd d = Bdd_cube_reduce(f, Bdd_not(v));
  return Bdd_or(d, c);
}

bdd bddpp_manager::Bdd_reduce(bdd f, bdd a)
{
  if (!exists_common_variables(f, a)) return f;
  if (Bdd_is_cube(a)) return Bdd_cube_reduce(f, a);
  bdd r = Bdd_one();
  bdd e = a;
  while (e != Bdd_zero()) {
    bdd p = Bdd_satisfy(e);
    if (!Bdd_is_cube(p)) {
      std::cerr << "ERREUR sur !!!" << std::endl;
      Print_bdd_structure(std::cerr, p);
      throw fatal_error(1);
    }
    bdd q = Bdd_cube_reduce(f, p);
    r = Bdd_and(r, q);
    e = Bdd_and(e, Bdd_not(p));
  }
  return r;
}
