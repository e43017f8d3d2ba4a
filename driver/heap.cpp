#include "driver/heap.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <limits>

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

#if defined(__linux__) && defined(__GLIBC__)
// A model larger than the prepared range: past it, every 4 KiB page of the
// heap and of each table over 32 MiB was a fault of its own, which on a
// virtual machine costs several microseconds (nearly a second on a 116 MB
// model). The heap is extended once more, up to what the model surely fills
// or 1.5 GiB, and offered to huge pages like the first range; the large
// tables come from the heap too, which is not handed back before the end.
static void extend_huge_heap(unsigned long long sure)
{
  const uintptr_t huge = uintptr_t(2) << 20;
  const uintptr_t limit = uintptr_t(3) << 29;
  const uintptr_t want = heap_start + static_cast<uintptr_t>(std::min<unsigned long long>(sure, limit));
  const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
  if (top == uintptr_t(-1) || want <= top + huge) return;
  const struct mallinfo2 now = mallinfo2();
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TOP_PAD, static_cast<int>(want - top));
  void* volatile block = std::malloc(now.keepcost + (1 << 20));  // more than the top holds: the heap grows
  std::free(block);
  mallopt(M_TOP_PAD, 128 << 10);
  const uintptr_t after = reinterpret_cast<uintptr_t>(sbrk(0));
  if (after == uintptr_t(-1) || after <= top) return;
  const uintptr_t first = (top + huge - 1) & ~(huge - 1);
  const uintptr_t last = after & ~(huge - 1);
  if (last > first && madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0) huge_last = last;
}
#endif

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
  if (sure >= huge_last - heap_start) {
    extend_huge_heap(sure);
    return;
  }
  uintptr_t from = (heap_start + static_cast<uintptr_t>(sure)) & ~(huge - 1);
  if (from < huge_first) from = huge_first;
  madvise(reinterpret_cast<void*>(from), huge_last - from, MADV_NOHUGEPAGE);
#else
  (void)input_bytes;
#endif
}
