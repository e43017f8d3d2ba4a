#include "driver/heap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

// Where the heap began, and the part of it offered to huge pages.
static uintptr_t heap_start = 0, huge_first = 0, huge_last = 0;

void krevin_prepare_heap()
{
#if defined(__linux__) && defined(__GLIBC__)
  // A large model is a great many small blocks, and each 4 KiB page of them
  // costs a page fault when first touched: on the largest circuits that was
  // over a third of the run. The heap is extended once by a large step and that
  // range is offered to transparent huge pages, so that one fault brings
  // 2 MiB. Tables up to 32 MiB come from the heap as well, and the heap is
  // not handed back before the end. Address space left untouched costs no
  // memory; a system without transparent huge pages ignores the advice.
  const size_t step = size_t(256) << 20;
  const size_t huge = size_t(2) << 20;
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, static_cast<int>(step));
  void* const before = sbrk(0);
  void* volatile block = std::malloc(1 << 20);  // the heap grows by the step, and keeps it
  std::free(block);
  void* const after = sbrk(0);
  mallopt(M_TOP_PAD, 128 << 10);  // the usual step from here on
  if (before == reinterpret_cast<void*>(-1) || after == reinterpret_cast<void*>(-1)) return;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(before) + huge - 1) & ~(huge - 1);
  const uintptr_t last = reinterpret_cast<uintptr_t>(after) & ~(huge - 1);
  if (last > first && madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0) {
    heap_start = reinterpret_cast<uintptr_t>(before);
    huge_first = first;
    huge_last = last;
  }
#endif
}

void krevin_heap_expect(unsigned long long input_bytes)
{
#if defined(__linux__) && defined(__GLIBC__)
  if (huge_last == 0) return;
  // Huge pages up to the last 2 MiB boundary below 18 times the size of the
  // BLIF file: a run over every target peaks at 12 to 14 times it on the
  // largest shared circuits, so the heap stays within them and at most part
  // of one huge page goes unused; what lies above takes small pages.
  const uintptr_t huge = uintptr_t(2) << 20;
  const unsigned long long sure = 18 * input_bytes;
  if (sure >= huge_last - heap_start) return;
  uintptr_t from = (heap_start + static_cast<uintptr_t>(sure)) & ~(huge - 1);
  if (from < huge_first) from = huge_first;
  madvise(reinterpret_cast<void*>(from), huge_last - from, MADV_NOHUGEPAGE);
#else
  (void)input_bytes;
#endif
}
