// A variable order found by sifting: the covers are built in a BDD package
// that reorders its variables in place (BuDDy), and the order it settles on
// is read back. The engine of bddpp.h cannot move a variable once its nodes
// are numbered, so it is then built again from scratch in that order.
#ifndef KREVIN_SIFTING_H
#define KREVIN_SIFTING_H

#include <string_view>
#include <vector>

// A two-level cover over variable positions: each row holds one character per
// column ('1', '0', '-'); the function is the disjunction of the rows'
// cubes, complemented when the rows give the value 0.
struct sifting_cover
{
  std::vector<int> columns;
  std::vector<std::string_view> rows;
  bool complemented = false;
};

struct sifting_result
{
  std::vector<int> order;     // variable positions, the one tested first first
  long nodes_before = 0;      // nodes of the covers sifted, as first built
  long nodes_after = 0;       // and in the order found
};

// The nodes of the covers' diagrams, shared, in the order 0, 1, ...,
// nb_vars - 1; -1 when they need more than about most (at least 20,000).
long cover_nodes(int nb_vars, const std::vector<sifting_cover>& covers, long most);

// Sifts nb_vars variables, starting from the order 0, 1, ..., nb_vars - 1;
// the first `fixed` stay where they are, at the top. The result is the same
// for the same covers every time. False (and no order) when the covers need
// more nodes than the package is allowed.
bool sift_variable_order(int nb_vars, int fixed, const std::vector<sifting_cover>& covers, sifting_result& result);

#endif
