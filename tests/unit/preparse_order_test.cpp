// The locals of the pre-parse come in the byte-wise order of an ordered set
// of names, whatever their lengths and shared beginnings: that order numbers
// the variables.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "automaton/b_automaton.h"
#include "blif/parse_blif.h"

namespace {

std::vector<String> locals_of(const std::string& text)
{
  class_blif_parser reader;
  std::istringstream in(text);
  blif_preparse_stream(reader, in);
  std::vector<String> names;
  if (reader.preparse_ok != 1) return names;
  for (int i = 0; i < reader.declaration->nb_locals; i++) names.push_back(reader.declaration->local_names[i]);
  return names;
}

TEST(PreparseOrder, LocalsInByteOrder)
{
  std::mt19937 rng(11);
  const char alphabet[] = "aAzZ_@09n";
  for (int round = 0; round < 20; round++) {
    std::set<String> expected;
    std::string text = ".model m\n.inputs i\n";
    for (int k = 0; k < 300; k++) {
      // Long shared beginnings, names that begin others, lengths around 8 and 16.
      std::string name = rng() % 2 ? "new_n" : (rng() % 2 ? "new_n12345_" : "x");
      size_t extra = rng() % 20;
      for (size_t c = 0; c < extra; c++) name += alphabet[rng() % (sizeof alphabet - 1)];
      if (!expected.insert(name).second) continue;  // one block per signal
      text += ".names i " + name + "\n1 1\n";
    }
    std::vector<String> got = locals_of(text);
    ASSERT_EQ(got, std::vector<String>(expected.begin(), expected.end())) << "round " << round;
  }
}

TEST(PreparseOrder, PrefixesAndCase)
{
  std::vector<String> got = locals_of(
      ".model m\n.names abcdefghijklmnopq abcdefghijklmnop\n1 1\n.names abcdefgh abcdefg\n1 1\n"
      ".names abcdefghijklmnopQ zz\n1 1\n");
  EXPECT_EQ(got, (std::vector<String>{"abcdefg", "abcdefgh", "abcdefghijklmnop", "abcdefghijklmnopQ",
                                      "abcdefghijklmnopq", "zz"}));
}

}  // namespace
