// Placeholder: replaced by the automaton model.
#include "automaton/b_automaton.h"
