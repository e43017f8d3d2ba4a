// Placeholder: filled in by its own work item.
#include "automaton/b_automaton.h"

void b_automaton::CSHARP_put(std::ostream&, int, const String&) {}
