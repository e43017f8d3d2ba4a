// The heap of the program's own process, readied for large models.
#ifndef KREVIN_HEAP_H
#define KREVIN_HEAP_H

// Prepares the heap of the program's own process for a large model (main
// calls it first; a harness that runs krevin_main in its own process does not).
void krevin_prepare_heap();

// Told the size of the input, keeps huge pages for the part of the heap that
// a model of that size surely fills: a huge page the model only begins
// would count whole in the peak.
void krevin_heap_expect(unsigned long long input_bytes);

#endif
