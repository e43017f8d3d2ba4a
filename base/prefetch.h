// Hints that memory will soon be read, for the walks over large tables whose
// every look-up would otherwise wait for memory in turn.
#ifndef KREVIN_PREFETCH_H
#define KREVIN_PREFETCH_H

#include <cstddef>

// Starts to fetch the line at p (null is harmless: a fetch never faults).
// The empty statement that takes p keeps the fetch: GCC drops fetches whose
// block holds nothing else, once a test guards the block.
inline void prefetch_line(const void* p)
{
  asm volatile("" : : "r"(p));
  __builtin_prefetch(p);
}

// Starts to fetch every line of the object at p: an object that crosses a
// line's end would otherwise miss again on its second line.
template <class T>
inline void prefetch_object(const T* p)
{
  prefetch_line(p);
  prefetch_line(reinterpret_cast<const char*>(p) + sizeof(T) - 1);
}

#endif
