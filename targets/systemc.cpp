// Placeholder: filled in by its own work item.
#include "automaton/b_automaton.h"

void b_automaton::SYSTEMC_put(std::ostream&, std::ostream&, int, const String&) {}
void Bddexpressionwood::Put_systemc(std::ostream&, int) {}
void Bddexpression::put_systemc(std::ostream&, int) {}
