// What the run tells of the model as a whole, between reading it and
// writing any target.
#ifndef KREVIN_MODEL_CHECKS_H
#define KREVIN_MODEL_CHECKS_H

#include <list>
#include <ostream>

class b_automaton;

// Equations in or behind a combinational cycle (the list sort returns) have
// no step order; warns on err, naming them (a long list in full on log).
void warn_combinational_cycles(b_automaton& a, const std::list<long>& loops, std::ostream& err,
                               std::ostream* log = nullptr);

#endif
