// Placeholder: filled in by its own work item.
#include "automaton/b_automaton.h"

void b_automaton::C_put(std::ostream&, std::ostream&, int, const String&) {}
void Bddexpressionwood::Put_c(std::ostream&, const String&, std::list<String>&, const String&, const String&) {}
void Bddexpression::put_c(std::ostream&, const String&, std::list<String>&, const String&, const String&) {}
