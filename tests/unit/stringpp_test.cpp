// String helpers of the driver: list membership and substitution.
#include <gtest/gtest.h>

#include <list>

#include "driver/Stringpp.h"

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
}

TEST(LatexFilter, EscapesUnderscores)
{
  EXPECT_EQ(latex_String_filter("n_1_"), "n\\_1\\_");
  EXPECT_EQ(latex_String_filter("plain"), "plain");
}

}  // namespace
