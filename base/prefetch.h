// Hints that memory will soon be read, for the walks over large tables whose
// every look-up would otherwise wait for memory in turn.
#ifndef KREVIN_PREFETCH_H
#define KREVIN_PREFETCH_H

#include <cstddef>
#include <cstdint>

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

// Calls use(i, key(i)) for i from 0 to count - 1, with key(i) asked `ahead`
// items before use(i) needs it. key(i) returns what item i is looked up by
// (a hash) and starts to fetch where it will be looked for, so that the
// look-ups' misses overlap.
template <size_t ahead, class Key, class Use>
void for_each_fetched_ahead(size_t count, Key key, Use use)
{
  uint64_t keys[ahead];  // item i's at i % ahead
  for (size_t i = 0; i < count && i < ahead; i++) keys[i] = key(i);
  for (size_t i = 0; i < count; i++) {
    const uint64_t k = keys[i % ahead];
    if (i + ahead < count) keys[i % ahead] = key(i + ahead);
    use(i, k);
  }
}

#endif
