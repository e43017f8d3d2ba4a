// Sorting a large array of distinct keys within the cache: a sort of the
// whole array passes over it once per level of its recursion, and past the
// size of the cache each pass is a walk through memory. Here the keys are
// spread once into buckets of a few thousand, bounded by keys drawn from an
// even sample, and each bucket is then sorted where it sits in the cache.
#ifndef KREVIN_BUCKET_SORT_H
#define KREVIN_BUCKET_SORT_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

// Sorts items by less, into the order std::sort gives when no two items are
// equal under less (items that are equal may come in another order).
template <class T, class Less = std::less<>>
void sort_in_buckets(std::vector<T>& items, Less less = Less())
{
  const size_t count = items.size(), bucket_size = 4096, oversampling = 8;
  if (count < 16 * bucket_size) {
    std::sort(items.begin(), items.end(), less);
    return;
  }
  // Every step-th item: the bounds between buckets are every oversampling-th
  // of them, sorted.
  const size_t buckets = count / bucket_size, step = count / (buckets * oversampling);
  std::vector<T> bounds;
  bounds.reserve(buckets * oversampling);
  for (size_t i = 0; i < count && bounds.size() < buckets * oversampling; i += step) bounds.push_back(items[i]);
  std::sort(bounds.begin(), bounds.end(), less);
  std::vector<T> splitters;
  splitters.reserve(buckets);
  for (size_t k = oversampling; k < bounds.size(); k += oversampling) splitters.push_back(bounds[k]);
  bounds = std::vector<T>();

  // Bucket b holds the items below splitters[b] and not below splitters[b - 1].
  std::vector<uint32_t> bucket_of(count);
  std::vector<size_t> start(splitters.size() + 2, 0);
  for (size_t i = 0; i < count; i++) {
    const size_t b = static_cast<size_t>(std::upper_bound(splitters.begin(), splitters.end(), items[i], less) -
                                         splitters.begin());
    bucket_of[i] = static_cast<uint32_t>(b);
    start[b + 1]++;
  }
  for (size_t b = 1; b < start.size(); b++) start[b] += start[b - 1];
  std::vector<T> spread(count);
  std::vector<size_t> next(start.begin(), start.end() - 1);
  for (size_t i = 0; i < count; i++) spread[next[bucket_of[i]]++] = std::move(items[i]);
  for (size_t b = 0; b + 1 < start.size(); b++)
    std::sort(spread.begin() + static_cast<std::ptrdiff_t>(start[b]),
              spread.begin() + static_cast<std::ptrdiff_t>(start[b + 1]), less);
  items.swap(spread);
}

#endif
