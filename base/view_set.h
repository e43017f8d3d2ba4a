// A set of string views for the many name look-ups of one run: open
// addressing over a power-of-two table, at most half full, with a short
// byte hash. The views must outlive the set; nothing is copied or freed per
// name, which is where a node-based set spends its time on large models.
#ifndef KREVIN_VIEW_SET_H
#define KREVIN_VIEW_SET_H

#include <cstdint>
#include <string_view>
#include <utility>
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

// A map from string views to values on the same plan: open addressing, at
// most half full, the views outliving the map.
template <class Value>
class view_map
{
public:
  explicit view_map(size_t expected = 0) { rehash(expected); }

  // The entry of s, given value when s was not there yet, and whether it is new.
  std::pair<Value*, bool> emplace(std::string_view s, const Value& value)
  {
    if (2 * (used + 1) > slots.size()) rehash(used + 1);
    entry& e = slots[place(s)];
    if (e.taken) return {&e.value, false};
    e = entry{s, value, true};
    used++;
    return {&e.value, true};
  }

  Value& operator[](std::string_view s) { return *emplace(s, Value()).first; }

  // The value of s, or nullptr.
  const Value* find(std::string_view s) const
  {
    const entry& e = slots[place(s)];
    return e.taken ? &e.value : nullptr;
  }

  size_t count(std::string_view s) const { return find(s) ? 1 : 0; }
  size_t size() const { return used; }

private:
  struct entry
  {
    std::string_view key;
    Value value;
    bool taken;
  };
  std::vector<entry> slots;
  size_t used = 0;

  size_t place(std::string_view s) const
  {
    size_t mask = slots.size() - 1;
    size_t i = static_cast<size_t>(view_hash(s)) & mask;
    while (slots[i].taken && slots[i].key != s) i = (i + 1) & mask;
    return i;
  }

  void rehash(size_t members)
  {
    size_t size = 16;
    while (size < 2 * members) size *= 2;
    if (size <= slots.size()) return;
    std::vector<entry> old(size, entry{std::string_view(), Value(), false});
    old.swap(slots);
    for (const entry& e : old)
      if (e.taken) slots[place(e.key)] = e;
  }
};

#endif
