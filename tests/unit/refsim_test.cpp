// The reference simulator is the judge of the code targets; these cases pin
// how it reads covers and steps registers.
#include <gtest/gtest.h>

#include "tests/support/refsim.h"

namespace {

blif_model parse_ok(const std::string& text)
{
  blif_model m;
  std::string error;
  EXPECT_TRUE(parse_blif_model(text, m, error)) << error;
  return m;
}

// Value of f for every assignment of a and b, as "f(00) f(01) f(10) f(11)" with a first.
std::string truth_table(const std::string& rows)
{
  blif_model m = parse_ok(".model t\n.inputs a b\n.outputs f\n.names a b f\n" + rows + ".end\n");
  ref_simulator sim(m);
  std::string table;
  for (int v = 0; v < 4; v++) table += sim.step({{"a", v >> 1}, {"b", v & 1}}).at("f") ? '1' : '0';
  return table;
}

TEST(RefsimCovers, RowsAsTheReaderReadsThem)
{
  struct row_case
  {
    const char* rows;
    const char* table;
  } cases[] = {
      {"", "0000"},                // no rows: constant 0
      {"11 1\n00 1\n", "1001"},    // ON-set
      {"1- 0\n-1 0\n", "1000"},    // OFF-set: complement of a + b
      {"11 0\n", "1110"},
      {"1-\n", "0011"},            // a row without output value counts as 1
      {"0- -\n", "1100"},          // so does the output value "-"
      {"-- 1\n", "1111"},
      {"1\n", "0011"},             // a row shorter than the inputs
  };
  for (const row_case& c : cases) EXPECT_EQ(truth_table(c.rows), c.table) << c.rows;
}

TEST(RefsimCovers, RejectsWhatItCannotJudge)
{
  const char* bad[] = {
      ".model t\n.inputs a\n.outputs f\n.names a f\n1 1 1\n.end\n",          // row too long
      ".model t\n.inputs a b\n.outputs f\n.names a b f\n11 1\n00 0\n.end\n",  // ON and OFF rows
      ".model t\n.latch n r 4\n.end\n",                                     // no such initial value
      ".model t\n.latch n r e clk 0\n.end\n",                               // no such type
      ".model t\n.subckt x\n.end\n",
      ".model t\n.inputs a\n",                                                // no .end
  };
  for (const char* text : bad) {
    blif_model m;
    std::string error;
    EXPECT_FALSE(parse_blif_model(text, m, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST(RefsimCovers, CommentsContinuationsAndLaterCovers)
{
  blif_model m = parse_ok("# head\n.model t # name\n.inputs a \\\n b\n.outputs f\n"
                          ".names a b f\n11 1\n.names a b f # replaces the first\n00 1\n.end\n");
  ASSERT_EQ(m.inputs, (std::vector<std::string>{"a", "b"}));
  ref_simulator sim(m);
  EXPECT_EQ(sim.step({{"a", 1}, {"b", 1}}).at("f"), 0);
  EXPECT_EQ(sim.step({{"a", 0}, {"b", 0}}).at("f"), 1);
}

// Outputs see the registers of the current step; registers load afterwards,
// all at once.
TEST(RefsimSteps, MealyStepAndSimultaneousLoads)
{
  blif_model m = parse_ok(".model t\n.inputs i\n.outputs o1 o2\n.latch i r1 0\n.latch r1 r2 1\n"
                          ".names r1 o1\n1 1\n.names r2 o2\n1 1\n.end\n");
  ref_simulator sim(m);
  std::string trace;
  for (int i : {1, 0, 0, 1}) {
    signal_values o = sim.step({{"i", i}});
    trace += std::to_string(o.at("o1")) + std::to_string(o.at("o2")) + " ";
  }
  EXPECT_EQ(trace, "01 10 01 00 ");
  EXPECT_EQ(sim.value("r1"), 0);
  EXPECT_EQ(sim.value("nowhere"), -1);
  sim.reset();
  EXPECT_EQ(sim.step({{"i", 0}}).at("o2"), 1);
}

TEST(RefsimStimuli, SeededAndReproducible)
{
  blif_model m = parse_ok(".model t\n.inputs a b c\n.end\n");
  std::vector<signal_values> first = random_stimuli(m, 50, 3), again = random_stimuli(m, 50, 3),
                             other = random_stimuli(m, 50, 4);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  ASSERT_EQ(first.size(), 50u);
  int ones = 0;
  for (const signal_values& v : first) ones += v.at("a") + v.at("b") + v.at("c");
  EXPECT_GT(ones, 30);
  EXPECT_LT(ones, 120);
}

}  // namespace
