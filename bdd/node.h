// Nodes of a manager, and the handles (link, node) by which every function
// is held.
#ifndef KREVIN_BDD_NODE_H
#define KREVIN_BDD_NODE_H

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "base/Stringpp.h"
#include "bdd/g_longlong.h"

class bddpp_manager;
class bdd_node;

g_longlong bdd_node_signature(int32_t v, int e, bdd_node* t, bdd_node* el);

// The ids of the variables a node's graph depends on, ascending: a view into
// storage the manager keeps for all its nodes (one heap block per node would
// double a small node's memory).
struct bdd_support
{
  using value_type = int32_t;
  using const_iterator = const int32_t*;
  using iterator = const int32_t*;
  const int32_t* first = nullptr;
  int32_t count = 0;
  const int32_t* begin() const { return first; }
  const int32_t* end() const { return first + count; }
  size_t size() const { return static_cast<size_t>(count); }
  bool empty() const { return count == 0; }
  bool operator==(const std::vector<int32_t>& v) const { return std::equal(begin(), end(), v.begin(), v.end()); }
};

// A node of a manager. Large models hold millions of them, most of the
// manager's memory: keep the fields few and packed (48 bytes). The node's
// manager and its signature are not stored; both are found when needed.
class bdd_node
{
public:
  // What a walk reads of every node it meets comes first, in the first 32
  // bytes: a node at any place in a cache line then has it in one line, or
  // in two consecutive ones only where it begins in the line's last quarter.
  bdd_node* then_node;
  bdd_node* else_node;
  int32_t var_id;                // -1 for the terminal
  int32_t number;                // creation number; 1 for the terminal
  int32_t refs;
  int8_t else_link;              // +1 or -1
  bool mark;
  int32_t visit_number;
  int32_t support_count;         // how many; -1 until computed: read the support
                                 // through bddpp_manager::support_of
  const int32_t* support_first;  // ids of the variables of the graph, ascending

  bdd_node(int32_t number, int32_t var_id, int refs, int else_link, bdd_node* then_node,
           bdd_node* else_node);
  // Variables are never reordered within a manager (a new order is a new
  // manager), so a variable's index is its id.
  long var_index() const { return var_id; }
  g_longlong signature() const { return bdd_node_signature(var_id, else_link, then_node, else_node); }
};
// Every byte here is a megabyte for each million nodes of a large model.
static_assert(sizeof(bdd_node) <= 48, "bdd_node grew past 48 bytes");

// Whether n is a variable's own node, x ? ONE : ZERO, told by its shape: no
// other node of a reduced diagram has the terminal on both branches.
inline bool is_variable_node(const bdd_node* n, const bdd_node* terminal)
{
  return n != terminal && n->then_node == terminal && n->else_node == terminal && n->else_link == -1;
}

// Walks the path of the cube (link, n): calls visit(node, positive) for each
// of its literals, top first, which is the order of the variables, and
// returns true; false, at the first node with no branch ZERO, when (link, n)
// is no cube (ONE and ZERO are cubes of no literal). In a cube every node
// has ZERO on one branch and the path follows the other, to ONE.
template <class Visit>
bool for_each_cube_literal(const bdd_node* terminal, int link, const bdd_node* n, Visit visit)
{
  while (n != terminal) {
    const int else_link = link * n->else_link;
    if (n->then_node == terminal && link == -1) {
      visit(n, false);
      link = else_link;
      n = n->else_node;
    } else if (n->else_node == terminal && else_link == -1) {
      visit(n, true);
      n = n->then_node;
    } else {
      return false;
    }
  }
  return true;
}

class bdd
{
public:
  bddpp_manager* manager;
  int link;
  bdd_node* root;

  bdd() : manager(nullptr), link(0), root(nullptr) {}
  bdd(bddpp_manager* m, int l, bdd_node* n) : manager(m), link(l), root(n)
  {
    if (root) root->refs++;
  }
  bdd(const bdd& o) : manager(o.manager), link(o.link), root(o.root)
  {
    if (root) root->refs++;
  }
  bdd& operator=(const bdd& o)
  {
    if (o.root != root) {
      if (root) root->refs--;
      if (o.root) o.root->refs++;
    }
    manager = o.manager;
    link = o.link;
    root = o.root;
    return *this;
  }
  ~bdd()
  {
    if (root) root->refs--;
  }

  bool operator==(const bdd& o) const { return manager == o.manager && link == o.link && root == o.root; }
  bool operator!=(const bdd& o) const { return !(*this == o); }
  int link_type() const { return link; }
  bdd_node* node() const { return root; }
};

std::ostream& operator<<(std::ostream& os, const bdd& f);

// Thrown by node creation once the manager holds more nodes than its budget:
// the build under way is abandoned, and the manager with it.
struct bdd_node_budget_passed
{
  int32_t budget;
};

#endif
