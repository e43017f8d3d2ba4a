// Placeholder: filled in by its own work item.
#include "automaton/b_automaton.h"

void b_automaton::LATEX_put(std::ostream&, int, const String&) {}
void Bddexpressionwood::Put_latex(std::ostream&, int) {}
void Bddexpression::put_latex(std::ostream&, int) {}
