// A hint that the cache line at an address will soon be read.
#ifndef KREVIN_PREFETCH_H
#define KREVIN_PREFETCH_H

// Starts to fetch the line at p (null is harmless: a fetch never faults).
// The empty statement that takes p keeps the fetch: GCC drops fetches whose
// block holds nothing else, once a test guards the block.
inline void prefetch_line(const void* p)
{
  asm volatile("" : : "r"(p));
  __builtin_prefetch(p);
}

#endif
