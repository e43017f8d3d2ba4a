// Placeholder: filled in by its own work item.
#include "automaton/b_automaton.h"

void b_automaton::VHDL_put(std::ostream&, int, const String&) {}
void Bddexpressionwood::Put_vhdl(std::ostream&, const String&, std::list<String>&, std::list<String>&, std::list<String>&, std::list<String>&) {}
void Bddexpression::put_vhdl(std::ostream&, const String&, std::list<String>&) {}
