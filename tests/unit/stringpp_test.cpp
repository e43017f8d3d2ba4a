// String helpers of the driver: list membership, substitution and the set of names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/Stringpp.h"
#include "base/bucket_sort.h"
#include "base/view_set.h"

namespace {

TEST(ItemIn, ExactComparison)
{
  std::list<String> l = {"g1234", "g1235", "x", ""};
  EXPECT_TRUE(item_in("g1235", l));
  EXPECT_TRUE(item_in("x", l));
  EXPECT_TRUE(item_in("", l));
  EXPECT_FALSE(item_in("g1236", l));  // same length, same first characters
  EXPECT_FALSE(item_in("h1235", l));  // same length, same last character
  EXPECT_FALSE(item_in("g123", l));
  EXPECT_FALSE(item_in("X", l));
  EXPECT_FALSE(item_in("a", std::list<String>()));
  EXPECT_FALSE(item_in("", std::list<String>{"a"}));
}

TEST(SubstituteString, LeftmostMatchesWithoutOverlap)
{
  EXPECT_EQ(substitute_string("a_b_c", "_", "\\_"), "a\\_b\\_c");
  EXPECT_EQ(substitute_string("__x__", "_", "\\_"), "\\_\\_x\\_\\_");
  EXPECT_EQ(substitute_string("aaa", "aa", "b"), "ba");
  EXPECT_EQ(substitute_string("aaaa", "aa", "a"), "aa");
  EXPECT_EQ(substitute_string("abc", "abcd", "x"), "abc");
  EXPECT_EQ(substitute_string("abc", "abc", ""), "");
  EXPECT_EQ(substitute_string("", "a", "b"), "");
  EXPECT_EQ(substitute_string("xyz", "q", "r"), "xyz");
  EXPECT_EQ(substitute_string("a.b.", ".", ".."), "a..b..");
  EXPECT_EQ(substitute_string("abc", "", "x"), "abc");
}

TEST(LatexFilter, EscapesUnderscores)
{
  EXPECT_EQ(latex_String_filter("n_1_"), "n\\_1\\_");
  EXPECT_EQ(latex_String_filter("plain"), "plain");
}

}  // namespace

// The tables' hash mixes in every byte: names that differ in one byte, at
// any place and for every length its word steps take, hash apart; so do
// names that differ in length only.
TEST(ViewHash, EveryByteCounts)
{
  for (size_t length = 1; length <= 20; length++) {
    const String base(length, 'a');
    EXPECT_NE(view_hash(base), view_hash(String(length + 1, 'a'))) << length;
    for (size_t at = 0; at < length; at++) {
      String other = base;
      other[at] = 'b';
      EXPECT_NE(view_hash(base), view_hash(other)) << length << " " << at;
    }
  }
  EXPECT_NE(view_hash(""), view_hash(String(1, '\0')));
}

// Names of the published circuits, a letter or nothing before a number:
// the length must not cancel against the last byte ("n1" and "n10" once
// had one hash, as had a tenth of such names), and the upper half, which
// the tables keep as a tag, must collide no more than chance has it.
TEST(ViewHash, NumberedNamesHashApart)
{
  EXPECT_NE(view_hash("n1"), view_hash("n10"));
  EXPECT_NE(view_hash("1"), view_hash("10"));
  for (const char* prefix : {"", "n", "x["}) {
    std::vector<uint64_t> hashes, tags;
    for (int i = 0; i < 200000; i++) hashes.push_back(view_hash(prefix + std::to_string(i)));
    for (uint64_t h : hashes) tags.push_back(h >> 32);
    std::sort(hashes.begin(), hashes.end());
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(std::adjacent_find(hashes.begin(), hashes.end()), hashes.end()) << prefix;
    size_t equal_tags = 0;
    for (size_t k = 1; k < tags.size(); k++) equal_tags += tags[k] == tags[k - 1];
    EXPECT_LT(equal_tags, 20u) << prefix;  // about 4.7 expected
  }
}

// The name set behind the name checks: it must agree with a standard set
// through many growths and crowded probe chains, the empty name included.
TEST(ViewSet, AgreesWithAStandardSet)
{
  std::vector<String> names;
  for (int i = 0; i < 20000; i++) names.push_back("n" + std::to_string(i % 15000));  // a quarter repeated
  names.push_back("");
  names.push_back("");
  view_set s;
  std::unordered_set<std::string_view> expected;
  for (const String& n : names) EXPECT_EQ(s.insert(n), expected.insert(n).second) << n;
  EXPECT_EQ(s.size(), expected.size());
  for (const String& n : names) EXPECT_TRUE(s.count(n));
  for (const char* absent : {"n15000", "n", "N1", "n-1", " n1"}) EXPECT_FALSE(s.count(absent)) << absent;
  size_t visited = 0;
  s.for_each([&](std::string_view n) {
    EXPECT_TRUE(expected.count(n));
    visited++;
  });
  EXPECT_EQ(visited, expected.size());
}

// The sort of large name tables must give std::sort's order exactly, on keys
// spread evenly and on keys crowded into one bucket (long shared prefixes,
// a run of equal leading words, the input already sorted or reversed).
TEST(SortInBuckets, GivesTheOrderOfAFullSort)
{
  uint64_t state = 12345;
  auto next = [&] { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
  std::vector<std::vector<std::pair<uint64_t, uint32_t>>> cases(5);
  for (uint32_t i = 0; i < 200000; i++) {
    cases[0].push_back({next(), i});                  // uniform
    cases[1].push_back({next() % 5, i});              // nearly every key shares its first word
    cases[2].push_back({i < 150000 ? 7 : next(), i});  // one bucket holds most keys
    cases[3].push_back({i, i});                       // sorted
    cases[4].push_back({~uint64_t(i), i});            // reversed
  }
  cases.push_back(std::vector<std::pair<uint64_t, uint32_t>>(cases[0].begin(), cases[0].begin() + 1000));  // small
  cases.emplace_back();
  for (auto& items : cases) {
    auto expected = items;
    std::sort(expected.begin(), expected.end());
    sort_in_buckets(items);
    EXPECT_EQ(items, expected);
  }
  std::vector<String> names;
  for (int i = 0; i < 100000; i++) names.push_back("c" + std::to_string(i % 97) + "_g" + std::to_string(i));
  auto expected = names;
  std::sort(expected.begin(), expected.end());
  sort_in_buckets(names);
  EXPECT_EQ(names, expected);
}
