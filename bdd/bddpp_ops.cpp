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
    // found again: one look-up in op_hit_share or more since it was last
    // weighed. A large model's covers find about 2 % of theirs, and a table
    // of several megabytes makes each of their steps a cache miss; a diagram
    // that blows up finds a third. A new table starts empty.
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

// The cube so far is kept as its literals by index, each with the handle of
// the chain from it down. Conjoining a literal on variable v, Bdd_and walks
// the chain down to v, makes v's node over the chain below v, then remakes
// the nodes above, bottom up: the nodes made here, in that order. Once one
// node is new, every node above it is new too (a child is new), so those are
// not looked up. A literal already in the cube leaves it (same sign) or
// makes it ZERO (other sign); a constant ONE changes nothing, ZERO absorbs.
bdd bddpp_manager::Bdd_and_literals(const std::vector<bdd>& literals)
{
  struct entry
  {
    long index;
    bool positive;
    bdd chain;  // the cube from this literal down
  };
  std::vector<entry> cube;
  bdd result = Bdd_one();
  size_t i = 0;
  for (; i < literals.size(); i++) {
    const bdd& l = literals[i];
    if (Bdd_is_one_tautologic(l)) continue;
    if (Bdd_is_zero_tautologic(l) || !(Bdd_is_var(l) || Bdd_is_negvar(l))) break;
    const long v = l.root->var_index();
    const bool positive = l.link == 1;
    auto at = std::lower_bound(cube.begin(), cube.end(), v,
                               [](const entry& e, long index) { return e.index < index; });
    if (at != cube.end() && at->index == v) {
      if (at->positive == positive) continue;
      result = Bdd_zero();
      i = literals.size();
      break;
    }
    const size_t p = static_cast<size_t>(at - cube.begin());
    cube.insert(at, entry{v, positive, bdd()});
    bool is_new = false;
    for (size_t k = p + 1; k-- > 0;) {
      const bdd below = k + 1 < cube.size() ? cube[k + 1].chain : Bdd_one();
      int link = 1;
      bdd_node* n = cube_node(cube[k].index, cube[k].positive, below.link, below.root, is_new, link);
      cube[k].chain = bdd(this, link, n);
    }
    result = cube.front().chain;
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
  int l = link;
  while (n != terminal) {
    long index = n->var_index();
    if (n->then_node == terminal && n->else_node == terminal) {
      values[index] = l == 1 ? 1 : 0;
      return;
    }
    if (n->then_node == terminal) {
      values[index] = 0;
      l *= n->else_link;
      n = n->else_node;
    } else {
      values[index] = 1;
      n = n->then_node;
    }
  }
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

// Bdd_OneSat on the manager's scratch array, noting each entry it writes.
int bddpp_manager::one_sat_noted(bdd_node* n, int link)
{
  if (!n) {
    std::cerr << "ERROR: call bddpp_manager::Bdd_OneSat() with null reference" << std::endl;
    throw fatal_error(1);
  }
  if (n == terminal) return link == 1 ? 1 : 0;
  long index = n->var_index();
  scratch_values[index] = 1;
  scratch_noted.push_back(static_cast<int32_t>(index));
  if (one_sat_noted(n->then_node, link) == 1) return 1;
  scratch_values[index] = 0;
  return one_sat_noted(n->else_node, link * n->else_link);
}

void bddpp_manager::scratch_ready()
{
  if (scratch_values.size() < static_cast<size_t>(nb_vars)) scratch_values.resize(nb_vars, 2);
  scratch_noted.clear();
}

// Which branch of n, reached through link l, is ZERO: 1 the then branch, -1
// the else branch, 0 neither or both (n is then no step of a cube's path).
static int zero_branch(const bdd_node* n, int l, const bdd_node* terminal)
{
  const bool then_zero = n->then_node == terminal && l == -1;
  const bool else_zero = n->else_node == terminal && l * n->else_link == -1;
  return then_zero == else_zero ? 0 : then_zero ? 1 : -1;
}

// The conjunction of a cube and the literal of a variable below all of the
// cube's: the nodes combine would find or create, in its order (the lowest
// first), without its cache or recursion. A cube's path leaves each node by
// the branch that is not ZERO, and the conjunction rebuilds that path over
// the literal. On a large model's covers, each step of combine's was a miss
// in its cache as well as in the unique table. Anything but a cube goes to
// combine.
bdd_node* bddpp_manager::cube_and_literal(int cube_link, bdd_node* cube, int literal_link, bdd_node* literal,
                                          int& link)
{
  cube_path.clear();
  int l = cube_link;
  for (bdd_node* n = cube; n != terminal;) {
    const int zero = zero_branch(n, l, terminal);
    if (zero == 0) return combine(true, cube_link, cube, literal_link, literal, link);
    cube_path.emplace_back(n->var_index(), zero == -1);
    if (zero == -1) {
      n = n->then_node;
    } else {
      l *= n->else_link;
      n = n->else_node;
    }
  }
  if (l == -1) {  // the cube is ZERO
    link = -1;
    return terminal;
  }
  bdd_node* r = literal;
  int r_link = literal_link;
  bool is_new = false;
  for (size_t k = cube_path.size(); k-- > 0;) {
    int made_link = 1;
    r = cube_node(cube_path[k].first, cube_path[k].second, r_link, r, is_new, made_link);
    r_link = made_link;
  }
  link = r_link;
  return r;
}

// Literals_to_bdd over the scratch array, visiting only the noted entries:
// every other entry is 2 and adds no conjunction, so the conjunctions made,
// and the nodes they create, are the same and in the same (index) order.
// The noted entries are reset to 2.
//
// A cover's paths follow one another down the same top branches, and each
// literal rebuilds the whole cube above it: over the literals the last path
// began with, every one of those nodes is found again, a look-up each that
// on a large model is a miss. The cube there is taken from that path instead;
// it is the node those look-ups end on, since nodes are never replaced.
bdd bddpp_manager::noted_literals_to_bdd()
{
  std::sort(scratch_noted.begin(), scratch_noted.end());
  bdd_node* cube = terminal;
  int link = 1;
  int32_t last = -1;
  size_t step = 0;
  bool as_last_path = true;
  for (int32_t i : scratch_noted) {
    if (i == last) continue;
    last = i;
    int v = scratch_values[i];
    scratch_values[i] = 2;
    if (v != 0 && v != 1) continue;
    if (as_last_path && step < last_path.size() && last_path[step].index == i && last_path[step].value == v) {
      cube = last_path[step].cube;
      link = last_path[step].link;
    } else {
      as_last_path = false;
      cube = cube_and_literal(link, cube, v == 1 ? 1 : -1, var_nodes[id_of_index[i]], link);
      last_path.resize(step);
      last_path.push_back(cube_step{i, v, link, cube});
    }
    step++;
  }
  scratch_noted.clear();
  return bdd(this, link, cube);
}

// Whether f is the cube of two literals: its root leaves one branch to ZERO
// and the other to a variable's own node.
static bool is_two_literal_cube(const bdd& f, const bdd_node* terminal)
{
  const bdd_node* n = f.root;
  if (!n || n == terminal) return false;
  const int zero = zero_branch(n, f.link, terminal);
  if (zero == 0) return false;
  return is_variable_node(zero == 1 ? n->else_node : n->then_node, terminal);
}

// A full literal array would cost nb_vars per product; the path walk writes
// only the entries of the variables it meets.
//
// The cube of two literals is its own one path: its cube is f, which the
// building would find by looking up f's root, and that look-up is all it
// would do (below it is a variable's node). Those are about half the look-ups
// of a large model's covers, each a miss.
bdd bddpp_manager::Bdd_satisfy(bdd f)
{
  if (is_two_literal_cube(f, terminal)) return f;
  scratch_ready();
  one_sat_noted(f.root, f.link);
  return noted_literals_to_bdd();
}

int bddpp_manager::Bdd_is_cube(bdd f)
{
  bdd g = f;
  for (;;) {
    if (g.root == terminal) return 1;
    bdd t = Bdd_then(g);
    bdd e = Bdd_else(g);
    if (t == Bdd_zero())
      g = e;
    else if (e == Bdd_zero())
      g = t;
    else
      return 0;
  }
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
  // The literals of c on the scratch array: the walk of Bdd_node_to_literals
  // writes only the variables of c's path, every other entry stays 2.
  scratch_ready();
  {
    bdd_node* n = c.root;
    int l = c.link;
    while (n != terminal) {
      int32_t index = static_cast<int32_t>(n->var_index());
      scratch_noted.push_back(index);
      if (n->then_node == terminal && n->else_node == terminal) {
        scratch_values[index] = l == 1 ? 1 : 0;
        break;
      }
      if (n->then_node == terminal) {
        scratch_values[index] = 0;
        l *= n->else_link;
        n = n->else_node;
      } else {
        scratch_values[index] = 1;
        n = n->then_node;
      }
    }
  }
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
