// BuDDy, the BDD package that reorders its variables in place, behind the few
// calls that the order search and the prime count make. BuDDy's C++ class
// has the name of the engine's handle, bdd: only bdd/buddy.cpp reads BuDDy's
// header, inside a namespace of its own, and calls BuDDy's C kernel alone,
// so that the two classes never meet in one program.
#ifndef KREVIN_BUDDY_H
#define KREVIN_BUDDY_H

#include <vector>

namespace buddy {

// How the package starts: its node table and cache (entries), how far they
// may grow, and the most nodes it may hold (an operation that needs more
// fails: failed() turns true and the results are false).
struct settings
{
  int nodes = 100000;
  int cache = 10000;
  int max_nodes = 4000000;
  int cache_ratio = 0;   // cache entries per node entry, 0: a fixed cache
  int max_increase = 0;  // the most nodes one growth adds, 0: BuDDy's own
};

// The package is one per process: start returns false (and starts nothing)
// while it runs already.
bool start(int nb_vars, const settings& s);
bool running();
void stop();
bool failed();

// A node of the package, referenced while the handle lives (the package may
// collect and reorder only what nothing refers to). Node 0 is false, 1 true.
class ref
{
public:
  ref() = default;
  explicit ref(int id);
  ref(const ref& r);
  ref& operator=(const ref& r);
  ~ref();
  int id() const { return node; }
  bool operator==(const ref& r) const { return node == r.node; }
  bool operator!=(const ref& r) const { return node != r.node; }

private:
  int node = 0;
};

ref constant(bool value);
ref variable(int v);          // v
ref negated_variable(int v);  // not v
ref operator&(const ref& f, const ref& g);
ref operator|(const ref& f, const ref& g);
ref operator!(const ref& f);
ref and_not(const ref& f, const ref& g);  // f and not g
ref ite(const ref& f, const ref& g, const ref& h);
ref restrict(const ref& f, const ref& care);

// The top variable of a node and its cofactors (nodes by id, as from id()).
int top_variable(int node);
int low(int node);
int high(int node);

int node_count(const ref& f);
int table_size();  // the nodes the table holds room for, in use or not
int node_count(const std::vector<ref>& roots);  // shared nodes

// Reordering: variable v alone in a block that sifting may move (a variable
// in no block stays where it is); sifting whenever the table fills up, or
// not; one sifting now; the variable at a level (0 on top).
void free_to_move(int v);
void sift_while_building(bool on);
void sift();
int variable_at(int level);

}  // namespace buddy

#endif
