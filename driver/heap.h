// The heap of the program's own process, readied for large models.
#ifndef KREVIN_HEAP_H
#define KREVIN_HEAP_H

#include <string>

// Prepares the heap of the program's own process for a large model (main
// calls it first; a harness that runs krevin_main in its own process does not).
void krevin_prepare_heap();

// Told the size of the input, keeps huge pages for the part of the heap that
// a model of that size surely fills: a huge page the model only begins
// would count whole in the peak.
void krevin_heap_expect(unsigned long long input_bytes);

// The memory budget of the run: the most address space the process may take
// (its RLIMIT_AS), so that a model too large for it ends the run with a
// message (new throws std::bad_alloc) rather than the system killing it.
// By default three quarters of the memory available when the run starts
// (MemAvailable, or what is left under the limit of the process's control
// group when that is less); a lower limit already set (ulimit -v) counts.
unsigned long long krevin_default_memory_budget();
// Sets the budget in bytes, 0 for none; the budget in force is returned (a
// lower limit set before stays). A build under AddressSanitizer, whose
// shadow memory takes terabytes of address space, keeps no budget.
unsigned long long krevin_set_memory_budget(unsigned long long bytes);
// Lifts the budget once it was reached, so that the message can be shown.
void krevin_lift_memory_budget();

// A size as the option gives it ("512M", "4g", "100000", "0": bytes, or K, M
// or G times 1024s); false when text is none.
bool parse_memory_size(const std::string& text, long long& bytes);
// "64 MiB", "15.8 GiB".
std::string memory_size_text(unsigned long long bytes);

#endif
