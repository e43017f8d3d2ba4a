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
  index_set(const std::set<long>& s) : items(s.begin(), s.end()) {}

  const_iterator begin() const { return items.begin(); }
  const_iterator end() const { return items.end(); }
  bool empty() const { return items.empty(); }
  size_t size() const { return items.size(); }
  void clear() { items.clear(); }
  size_t count(long v) const { return std::binary_search(items.begin(), items.end(), v) ? 1 : 0; }

  // Indices mostly come in rising order: appending is then the whole cost.
  void insert(long v)
  {
    if (items.empty() || items.back() < v) {
      items.push_back(v);
      return;
    }
    auto at = std::lower_bound(items.begin(), items.end(), v);
    if (*at != v) items.insert(at, v);
  }
  // The hint of std::set's insert; the place is found here.
  void insert(const_iterator, long v) { insert(v); }
  size_t erase(long v)
  {
    auto at = std::lower_bound(items.begin(), items.end(), v);
    if (at == items.end() || *at != v) return 0;
    items.erase(at);
    return 1;
  }
  // For a set filled once in rising order.
  void push_back_ascending(long v) { items.push_back(v); }
  void reserve(size_t n) { items.reserve(n); }

  operator std::set<long>() const { return std::set<long>(items.begin(), items.end()); }

private:
  std::vector<long> items;
};

#endif
