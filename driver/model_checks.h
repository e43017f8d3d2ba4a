// What the run checks on the model as a whole, between reading it and
// writing any target.
#ifndef KREVIN_MODEL_CHECKS_H
#define KREVIN_MODEL_CHECKS_H

#include <list>
#include <ostream>

class b_automaton;

// Signals whose roles no target can write soundly: a register that is also a
// primary input or output, an input or register that a .names block defines,
// and an output, next-state signal or local that nothing drives. Writes one
// report per kind to err and returns false when there is any.
bool check_signal_roles(b_automaton& a, std::ostream& err);

// Equations in or behind a combinational cycle (the list sort returns) have
// no step order; warns on err, naming them (a long list in full on log).
void warn_combinational_cycles(b_automaton& a, const std::list<long>& loops, std::ostream& err,
                               std::ostream* log = nullptr);

#endif
