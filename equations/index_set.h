// A set of variable indices kept as a sorted vector: the network holds one
// per equation and one per variable, mostly of a few entries, where a tree
// set spends a 48-byte node per entry. Iteration is in ascending order, as a
// std::set<long>'s.
#ifndef KREVIN_INDEX_SET_H
#define KREVIN_INDEX_SET_H

#include <algorithm>
#include <cstddef>
#include <set>
#include <vector>

class index_set
{
public:
  using const_iterator = std::vector<long>::const_iterator;
  using iterator = const_iterator;
  using value_type = long;

  index_set() = default;
  index_set(const std::set<long>& s) : items(s.begin(), s.end()), sorted_part(items.size()) {}

  const_iterator begin() const { return settled().begin(); }
  const_iterator end() const { return settled().end(); }
  bool empty() const { return items.empty(); }
  size_t size() const { return settled().size(); }
  void clear()
  {
    items.clear();
    sorted_part = 0;
  }
  size_t count(long v) const
  {
    const std::vector<long>& s = settled();
    return std::binary_search(s.begin(), s.end(), v) ? 1 : 0;
  }

  // Indices mostly come in rising order: appending is then the whole cost.
  // Others are appended as they come and sorted in when the set is next
  // read: a sorted insertion each would be quadratic in the set's size (a
  // signal read by 100,000 equations, say).
  void insert(long v)
  {
    if (sorted_part == items.size()) {
      if (items.empty() || items.back() < v) {
        items.push_back(v);
        sorted_part = items.size();
        return;
      }
      if (items.back() == v) return;
    }
    items.push_back(v);
  }
  size_t erase(long v)
  {
    settled();
    auto at = std::lower_bound(items.begin(), items.end(), v);
    if (at == items.end() || *at != v) return 0;
    items.erase(at);
    sorted_part = items.size();
    return 1;
  }
  // For a set filled once in rising order.
  void push_back_ascending(long v)
  {
    items.push_back(v);
    sorted_part = items.size();
  }
  void reserve(size_t n) { items.reserve(n); }

  operator std::set<long>() const { return std::set<long>(items.begin(), items.end()); }

private:
  // items[0, sorted_part) is ascending without repeats; the rest, when
  // there is any, comes in any order and is merged in by settled().
  mutable std::vector<long> items;
  mutable size_t sorted_part = 0;

  const std::vector<long>& settled() const
  {
    if (sorted_part != items.size()) {
      auto middle = items.begin() + static_cast<std::ptrdiff_t>(sorted_part);
      std::sort(middle, items.end());
      std::inplace_merge(items.begin(), middle, items.end());
      items.erase(std::unique(items.begin(), items.end()), items.end());
      sorted_part = items.size();
    }
    return items;
  }
};

#endif
