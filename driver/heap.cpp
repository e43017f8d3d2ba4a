#include "driver/heap.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <sys/resource.h>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

// Where the heap began, and the part of it offered to huge pages.
static uintptr_t heap_start = 0, huge_first = 0, huge_last = 0;
static const uintptr_t huge_page = uintptr_t(2) << 20;
// The memory budget in force, 0 for none.
static unsigned long long budget = 0;

#if defined(__linux__) && defined(__GLIBC__)
// A range of the heap: where it starts, and its whole huge pages.
struct heap_range
{
  uintptr_t start = 0, first = 0, last = 0;
};

// Grows the heap by about pad bytes at once (a block of request bytes,
// freed at once, makes it grow by that much more) and offers the whole huge
// pages of the new range to transparent huge pages. An empty range when the
// heap did not grow or the advice was refused.
static heap_range grow_heap_huge(size_t pad, size_t request)
{
  const uintptr_t before = reinterpret_cast<uintptr_t>(sbrk(0));
  mallopt(M_TOP_PAD, static_cast<int>(pad));
  void* volatile block = std::malloc(request);
  std::free(block);
  mallopt(M_TOP_PAD, 128 << 10);  // the usual step from here on
  const uintptr_t after = reinterpret_cast<uintptr_t>(sbrk(0));
  if (before == uintptr_t(-1) || after == uintptr_t(-1) || after <= before) return heap_range();
  const uintptr_t first = (before + huge_page - 1) & ~(huge_page - 1);
  const uintptr_t last = after & ~(huge_page - 1);
  if (last <= first || madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0) return heap_range();
  return heap_range{before, first, last};
}
#endif

void krevin_prepare_heap()
{
#if defined(__linux__) && defined(__GLIBC__)
  // A large model is a great many small blocks, and each 4 KiB page of them
  // costs a page fault when first touched (bench/NOTES.md). The heap is
  // extended once by a large step and that
  // range is offered to transparent huge pages, so that one fault brings
  // 2 MiB. Tables up to 32 MiB come from the heap as well, and the heap is
  // not handed back before the end. Address space left untouched costs no
  // memory; a system without transparent huge pages ignores the advice.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const heap_range r = grow_heap_huge(size_t(256) << 20, 1 << 20);  // the heap keeps the step
  if (r.last == 0) return;
  heap_start = r.start;
  huge_first = r.first;
  huge_last = r.last;
#endif
}

#if defined(__linux__) && defined(__GLIBC__)
// A model larger than the prepared range: past it, every 4 KiB page of the
// heap and of each table over 32 MiB was a fault of its own, dear on a
// virtual machine. The heap is extended once more, up to what the model surely fills
// or 1.5 GiB, and offered to huge pages like the first range; the large
// tables come from the heap too, which is not handed back before the end.
static void extend_huge_heap(unsigned long long sure)
{
  const uintptr_t limit = uintptr_t(3) << 29;
  const uintptr_t want = heap_start + static_cast<uintptr_t>(std::min<unsigned long long>(sure, limit));
  const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
  if (top == uintptr_t(-1) || want <= top + huge_page) return;
  const struct mallinfo2 now = mallinfo2();
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  mallopt(M_MMAP_MAX, 0);
  // A block larger than the top holds makes the heap grow.
  const heap_range r = grow_heap_huge(want - top, now.keepcost + (1 << 20));
  if (r.last != 0) huge_last = r.last;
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
  unsigned long long sure = 18 * input_bytes;
  if (budget != 0) sure = std::min(sure, budget / 2);
  if (sure >= huge_last - heap_start) {
    extend_huge_heap(sure);
    return;
  }
  uintptr_t from = (heap_start + static_cast<uintptr_t>(sure)) & ~(huge_page - 1);
  if (from < huge_first) from = huge_first;
  madvise(reinterpret_cast<void*>(from), huge_last - from, MADV_NOHUGEPAGE);
#else
  (void)input_bytes;
#endif
}

#if defined(__SANITIZE_ADDRESS__)
#define KREVIN_NO_BUDGET 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KREVIN_NO_BUDGET 1
#endif
#endif

// A number of kB after key in a /proc file ("MemAvailable:  123 kB"), 0 when
// not found.
static unsigned long long proc_kilobytes(const char* path, const char* key)
{
  std::FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  char line[256];
  unsigned long long value = 0;
  const size_t length = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, length) == 0) {
      value = std::strtoull(line + length, nullptr, 10);
      break;
    }
  std::fclose(f);
  return value;
}

// One number in a file ("max" or a missing file: 0).
static unsigned long long file_number(const std::string& path)
{
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return 0;
  char text[64] = {};
  const bool read = std::fgets(text, sizeof text, f) != nullptr;
  std::fclose(f);
  return read ? std::strtoull(text, nullptr, 10) : 0;
}

// What the control group of the process (cgroup v2) still lets it take, 0
// when it sets no limit.
static unsigned long long control_group_room()
{
  std::FILE* f = std::fopen("/proc/self/cgroup", "r");
  if (!f) return 0;
  char line[4096];
  std::string group;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "0::", 3) == 0) {
      group = line + 3;
      while (!group.empty() && group.back() == '\n') group.pop_back();
    }
  std::fclose(f);
  if (group.empty()) return 0;
  const std::string dir = "/sys/fs/cgroup" + (group == "/" ? std::string() : group);
  const unsigned long long most = file_number(dir + "/memory.max");
  if (most == 0) return 0;
  const unsigned long long used = file_number(dir + "/memory.current");
  return most > used ? most - used : 1;
}

unsigned long long krevin_default_memory_budget()
{
  unsigned long long available = proc_kilobytes("/proc/meminfo", "MemAvailable:") * 1024;
  const unsigned long long room = control_group_room();
  if (room != 0 && (available == 0 || room < available)) available = room;
  return available / 4 * 3;
}

unsigned long long krevin_set_memory_budget(unsigned long long bytes)
{
#if defined(KREVIN_NO_BUDGET)
  (void)bytes;
  return 0;
#else
  struct rlimit now;
  if (getrlimit(RLIMIT_AS, &now) != 0) return 0;
  const unsigned long long before = now.rlim_cur == RLIM_INFINITY ? 0 : now.rlim_cur;
  if (bytes == 0 || (before != 0 && before <= bytes)) return before;
  now.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_AS, &now) != 0) return before;
#if defined(__linux__) && defined(__GLIBC__)
  // The range readied for huge pages is address space taken at once: under
  // a small budget it goes back, and the heap grows as it needs.
  if (huge_last != 0 && bytes < (unsigned long long)(huge_last - heap_start) * 4) {
    huge_first = huge_last = 0;
    malloc_trim(0);
  }
#endif
  budget = bytes;
  return bytes;
#endif
}

void krevin_lift_memory_budget()
{
  struct rlimit now;
  if (getrlimit(RLIMIT_AS, &now) != 0 || now.rlim_cur == now.rlim_max) return;
  now.rlim_cur = now.rlim_max;
  setrlimit(RLIMIT_AS, &now);
}

bool parse_memory_size(const std::string& text, long long& bytes)
{
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  size_t end = 0;
  unsigned long long n = 0;
  for (; end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])); end++) {
    if (n > (1ull << 62) / 10) return false;
    n = n * 10 + static_cast<unsigned>(text[end] - '0');
  }
  int shift = 0;
  if (end + 1 == text.size()) {
    const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text[end])));
    shift = unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : -1;
    if (shift < 0) return false;
  } else if (end != text.size()) {
    return false;
  }
  if (n > (1ull << 62) >> shift) return false;
  bytes = static_cast<long long>(n << shift);
  return true;
}

std::string memory_size_text(unsigned long long bytes)
{
  const unsigned long long mib = 1ull << 20, gib = 1ull << 30;
  char text[64];
  if (bytes >= gib)
    std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / gib);
  else if (bytes >= mib)
    std::snprintf(text, sizeof text, "%llu MiB", bytes / mib);
  else
    std::snprintf(text, sizeof text, "%llu KiB", bytes >> 10);
  return text;
}
