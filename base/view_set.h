// A set of string views for the many name look-ups of one run: open
// addressing over a power-of-two table, at most half full, with a short
// byte hash. The views must outlive the set; nothing is copied or freed per
// name, which is where a node-based set spends its time on large models.
#ifndef KREVIN_VIEW_SET_H
#define KREVIN_VIEW_SET_H

#include <cstdint>
#include <string_view>
#include <vector>

inline uint64_t view_hash(std::string_view s)
{
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h ^ (h >> 29);
}

class view_set
{
public:
  explicit view_set(size_t expected = 0) { rehash(expected); }

  // True when s was not there yet.
  bool insert(std::string_view s)
  {
    if (2 * (used + 1) > slots.size()) rehash(used + 1);
    size_t i = place(s);
    if (taken[i]) return false;
    slots[i] = s;
    taken[i] = 1;
    used++;
    return true;
  }

  bool count(std::string_view s) const { return taken[place(s)] != 0; }
  size_t size() const { return used; }

  // The members in table order (not insertion order).
  template <class F> void for_each(F f) const
  {
    for (size_t i = 0; i < slots.size(); i++)
      if (taken[i]) f(slots[i]);
  }

private:
  std::vector<std::string_view> slots;
  std::vector<unsigned char> taken;
  size_t used = 0;

  size_t place(std::string_view s) const
  {
    size_t mask = slots.size() - 1;
    size_t i = static_cast<size_t>(view_hash(s)) & mask;
    while (taken[i] && slots[i] != s) i = (i + 1) & mask;
    return i;
  }

  void rehash(size_t members)
  {
    size_t size = 16;
    while (size < 2 * members) size *= 2;
    if (size <= slots.size()) return;
    std::vector<std::string_view> old_slots(size);
    std::vector<unsigned char> old_taken(size, 0);
    old_slots.swap(slots);
    old_taken.swap(taken);
    used = 0;
    for (size_t i = 0; i < old_slots.size(); i++)
      if (old_taken[i]) {
        size_t j = place(old_slots[i]);
        slots[j] = old_slots[i];
        taken[j] = 1;
        used++;
      }
  }
};

#endif
