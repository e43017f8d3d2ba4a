// Prime implicants by the ternary tree of a function (the covers proper are
// the manager's: bdd/manager.h).
#ifndef KREVIN_BDD_COVERS_H
#define KREVIN_BDD_COVERS_H

#include <vector>

#include "bdd/manager.h"

class Tdd
{
public:
  bddpp_manager* manager;
  bdd value;
  Tdd* then_tree;
  Tdd* else_tree;
  Tdd* dc_tree;

  Tdd(bddpp_manager* manager, bdd f);
  ~Tdd();
  int Bdd_prime_implicants(std::vector<bdd>& implicants);
  int Bdd_implicants_loc(bdd cube, int count, std::vector<bdd>& implicants);
};

#endif
