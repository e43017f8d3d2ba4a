// The one way the program ends itself. Fatal conditions anywhere below the
// driver call krevin_exit, so the log is flushed first and a fuzzing build
// can catch the exit instead of losing the process.
#ifndef KREVIN_PROCESS_H
#define KREVIN_PROCESS_H

#include <ostream>

[[noreturn]] void krevin_exit(int code);

// Stream flushed (with std::cerr and std::cout) before the process ends.
void krevin_set_log(std::ostream* log);

// Prepares the heap of the program's own process for a large model (main
// calls it first; a harness that runs krevin_main in its own process does not).
void krevin_prepare_heap();

// Told the size of the input, keeps huge pages for the part of the heap that
// a model of that size surely fills: a huge page the model only begins
// would count whole in the peak.
void krevin_heap_expect(unsigned long long input_bytes);

#endif
