// A set of string views for the many name look-ups of one run: open
// addressing over a power-of-two table, at most half full, with a short
// byte hash. The views must outlive the set; nothing is copied or freed per
// name, which is where a node-based set spends its time on large models.
#ifndef KREVIN_VIEW_SET_H
#define KREVIN_VIEW_SET_H

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/prefetch.h"

// Eight bytes at a time (the last word overlapping the one before), each
// word mixed in by a multiplication, then a full avalanche: every bit of
// the result depends on every byte, low bits and high bits alike. The
// length goes through a multiplication before any byte, so that it cannot
// cancel against the bytes ("n1" and "n10" had the same hash).
inline uint64_t view_hash(std::string_view s)
{
  auto word = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  auto half = [](const char* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return static_cast<uint64_t>(w);
  };
  auto mix = [](uint64_t h, uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
  };
  const char* p = s.data();
  size_t n = s.size();
  uint64_t h = (0xCBF29CE484222325ull ^ n) * 0x9E3779B97F4A7C15ull;
  if (n >= 8) {
    for (; n > 8; p += 8, n -= 8) h = mix(h, word(p));
    h = mix(h, word(p + n - 8));
  } else if (n >= 4) {
    h = mix(h, (half(p) << 32) | half(p + n - 4));
  } else if (n > 0) {
    const auto b = [&](size_t k) { return static_cast<uint64_t>(static_cast<unsigned char>(p[k])); };
    h = mix(h, (b(0) << 16) | (b(n / 2) << 8) | b(n - 1));
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

// Where s lies in a table of slots that hold a view's data (null: empty),
// its size and the high half of its hash, or the empty slot it would take.
template <class Slot>
size_t view_table_place(const std::vector<Slot>& slots, std::string_view s, uint64_t h)
{
  const size_t mask = slots.size() - 1;
  const uint32_t tag = static_cast<uint32_t>(h >> 32);
  size_t i = static_cast<size_t>(h) & mask;
  while (slots[i].data && (slots[i].tag != tag || std::string_view(slots[i].data, slots[i].size) != s))
    i = (i + 1) & mask;
  return i;
}

// Starts to fetch the slot where s is looked for first, and returns s's hash
// for the look-up that follows. On a large table that slot is a cache miss:
// a caller with many names asks for it some names ahead, so that the misses
// overlap. (The tables are never without slots.)
template <class Slot>
uint64_t view_table_prefetch(const std::vector<Slot>& slots, std::string_view s)
{
  const uint64_t h = view_hash(s);
  prefetch_line(&slots[static_cast<size_t>(h) & (slots.size() - 1)]);
  return h;
}

// Once the slot that view_table_prefetch asked for has come: starts to fetch
// the name it holds when that name's tag is h's, the name a look-up of h
// would then compare, another cache miss on a large model.
template <class Slot>
void view_table_prefetch_key(const std::vector<Slot>& slots, uint64_t h)
{
  const Slot& at = slots[static_cast<size_t>(h) & (slots.size() - 1)];
  if (at.data && at.tag == static_cast<uint32_t>(h >> 32)) prefetch_line(at.data);
}

// Calls f on every full slot, in table order. The names they view lie in
// another order: each is fetched some slots ahead, where on a large table it
// would be a cache miss in turn.
template <class Slot, class F>
void view_table_for_each(const std::vector<Slot>& slots, F f)
{
  const size_t ahead = 16, count = slots.size();
  for (size_t i = 0; i < count; i++) {
    if (i + ahead < count && slots[i + ahead].data) prefetch_line(slots[i + ahead].data);
    if (slots[i].data) f(slots[i]);
  }
}

// The first empty slot of the run that starts at the hash's home: where a
// key known to be absent goes when a table is rebuilt.
template <class Slot>
size_t view_table_free_place(const std::vector<Slot>& slots, uint64_t h)
{
  const size_t mask = slots.size() - 1;
  size_t i = static_cast<size_t>(h) & mask;
  while (slots[i].data) i = (i + 1) & mask;
  return i;
}

class view_set
{
public:
  explicit view_set(size_t expected = 0) { rehash(expected); }
  // The names of [first, last).
  template <class It>
  view_set(It first, It last) : view_set(static_cast<size_t>(std::distance(first, last)))
  {
    if constexpr (std::is_base_of_v<std::random_access_iterator_tag,
                                    typename std::iterator_traits<It>::iterator_category>)
      insert_each(first, last);
    else
      for (; first != last; ++first) insert(*first);
  }

  // True when s was not there yet.
  bool insert(std::string_view s) { return insert(s, view_hash(s)); }
  // The same with s's hash given, as prefetch returns it.
  bool insert(std::string_view s, uint64_t h)
  {
    if (2 * (used + 1) > slots.size()) rehash(used + 1);
    slot& at = slots[place(s, h)];
    if (at.data) return false;
    at = slot{s.data() ? s.data() : "", static_cast<uint32_t>(s.size()), static_cast<uint32_t>(h >> 32)};
    used++;
    return true;
  }

  // Inserts the names of [first, last) (random access) in order and calls
  // fresh(name) for each that was not there yet. On a large set each slot
  // is a cache miss: they are fetched some names ahead.
  template <class It, class Fresh>
  void insert_each(It first, It last, Fresh fresh)
  {
    for_each_fetched_ahead<8>(
        static_cast<size_t>(last - first), [&](size_t i) { return prefetch(first[i]); },
        [&](size_t i, uint64_t h) {
          if (insert(first[i], h)) fresh(first[i]);
        });
  }
  template <class It>
  void insert_each(It first, It last)
  {
    insert_each(first, last, [](const auto&) {});
  }

  bool count(std::string_view s) const { return count(s, view_hash(s)); }
  // The same with s's hash given, as prefetch returns it.
  bool count(std::string_view s, uint64_t h) const { return slots[place(s, h)].data != nullptr; }
  size_t size() const { return used; }

  // See view_table_prefetch.
  uint64_t prefetch(std::string_view s) const { return view_table_prefetch(slots, s); }

  // The members in table order (not insertion order).
  template <class F> void for_each(F f) const
  {
    view_table_for_each(slots, [&](const slot& at) { f(std::string_view(at.data, at.size)); });
  }

private:
  // One array of small slots, so that a probe costs one cache line; the
  // high half of the hash settles most mismatches without reading the name.
  // Names are shorter than 4 GiB.
  struct slot
  {
    const char* data;  // nullptr: empty
    uint32_t size;
    uint32_t tag;
  };
  std::vector<slot> slots;
  size_t used = 0;

  size_t place(std::string_view s, uint64_t h) const { return view_table_place(slots, s, h); }

  void rehash(size_t members)
  {
    size_t size = 16;
    while (size < 2 * members) size *= 2;
    if (size <= slots.size()) return;
    std::vector<slot> old(size, slot{nullptr, 0, 0});
    old.swap(slots);
    // The members are distinct: the first empty slot of the run is theirs.
    for (const slot& at : old)
      if (at.data) slots[view_table_free_place(slots, view_hash(std::string_view(at.data, at.size)))] = at;
  }
};

// A map from string views to values on the same plan: open addressing, at
// most three quarters full (its entries are larger than a set's slots, and
// the pre-parse sizes it for every name of the file), the high half of the
// hash beside each key, the views outliving the map.
template <class Value>
class view_map
{
public:
  explicit view_map(size_t expected = 0) { rehash(expected); }

  // The entry of s, given value when s was not there yet, and whether it is new.
  std::pair<Value*, bool> emplace(std::string_view s, const Value& value) { return emplace(s, view_hash(s), value); }
  // The same with s's hash given (as prefetch returns it).
  std::pair<Value*, bool> emplace(std::string_view s, uint64_t h, const Value& value)
  {
    if (4 * (used + 1) > 3 * slots.size()) rehash(used + 1);
    entry& e = slots[place(s, h)];
    if (e.data) return {&e.value, false};
    e = entry{s.data() ? s.data() : "", static_cast<uint32_t>(s.size()), static_cast<uint32_t>(h >> 32), value};
    used++;
    return {&e.value, true};
  }

  Value& operator[](std::string_view s) { return *emplace(s, Value()).first; }

  // See view_table_prefetch and view_table_prefetch_key.
  uint64_t prefetch(std::string_view s) const { return view_table_prefetch(slots, s); }
  void prefetch_key(uint64_t h) const { view_table_prefetch_key(slots, h); }

  // The value of s, or nullptr.
  const Value* find(std::string_view s) const
  {
    const entry& e = slots[place(s, view_hash(s))];
    return e.data ? &e.value : nullptr;
  }

  size_t count(std::string_view s) const { return find(s) ? 1 : 0; }
  size_t size() const { return used; }

  // The entries in table order (not insertion order).
  template <class F> void for_each(F f) const
  {
    view_table_for_each(slots, [&](const entry& e) { f(std::string_view(e.data, e.size), e.value); });
  }

private:
  struct entry
  {
    const char* data;  // nullptr: empty
    uint32_t size;
    uint32_t tag;
    Value value;
  };
  std::vector<entry> slots;
  size_t used = 0;

  size_t place(std::string_view s, uint64_t h) const { return view_table_place(slots, s, h); }

  void rehash(size_t members)
  {
    size_t size = 16;
    while (3 * size < 4 * members) size *= 2;
    if (size <= slots.size()) return;
    std::vector<entry> old(size, entry{nullptr, 0, 0, Value()});
    old.swap(slots);
    // The keys are distinct: the first empty slot of the run is theirs.
    for (const entry& e : old)
      if (e.data) slots[view_table_free_place(slots, view_hash(std::string_view(e.data, e.size)))] = e;
  }
};

#endif
