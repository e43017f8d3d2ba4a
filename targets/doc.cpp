// Placeholder: filled in by its own work item.
#include "automaton/b_automaton.h"

void b_automaton::DOC_put(std::ostream&, int, const String&) {}
void Bddexpressionwood::Put_basic_doc(std::ostream&, int) {}
void Bddexpression::put_basic_doc(std::ostream&, int) {}
