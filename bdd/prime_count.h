// The number of prime implicants of a function, counted without listing
// them: BuDDy holds the primes as one set of cubes (the meta-products of
// Coudert and Madre: per variable, whether the cube has it and with which
// sign), and that set's size is read off its diagram.
#ifndef KREVIN_PRIME_COUNT_H
#define KREVIN_PRIME_COUNT_H

#include <cstdint>
#include <vector>

// A node of a diagram with complement edges, by value: it tests variable var
// (0 the first in the order, 1 the next, ...). An edge is 2 * node, plus 1
// when complemented; node 0 is the constant ONE.
struct prime_count_node
{
  int var;
  int then_edge;
  int else_edge;
};

// The number of prime implicants of the function at edge root, saturating
// at 2^62. nodes[0] stands for ONE; every other node comes after its
// children. -1 when the sets need more nodes than BuDDy is allowed, or when
// BuDDy is in use.
int64_t count_prime_implicants(int nb_vars, const std::vector<prime_count_node>& nodes, int root);

#endif
