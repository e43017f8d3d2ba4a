// What a run read, for scripts: one "name: value" line per count.
#ifndef KREVIN_RUN_STATS_H
#define KREVIN_RUN_STATS_H

#include <ostream>

#include "base/Stringpp.h"

class b_automaton;

// Writes the block of counts of the model read:
//   model: NAME
//   inputs: N
//   outputs: N
//   registers: N
//   equations: N
//   diagram nodes: N          (of the diagram the equations share, the terminal not counted)
//   variable order: declared  (or rebuilt)
// and, when level >= 0 (the run wrote sums of products at that level), the
// size of the equations' covers at that level:
//   products -OL: N
//   literals -OL: N
void write_run_stats(std::ostream& out, b_automaton& a, const String& model, bool rebuilt, int level);

#endif
