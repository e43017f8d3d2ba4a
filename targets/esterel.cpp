// Placeholder: filled in by its own work item.
#include "automaton/b_automaton.h"

void b_automaton::ESTEREL_put(std::ostream&, int, const String&) {}
void Bddexpressionwood::Put_esterel(std::ostream&, int) {}
void Bddexpression::put_esterel(std::ostream&, int) {}
