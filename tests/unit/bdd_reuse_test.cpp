// What the engine keeps to go faster must leave every result and every node
// number as computing it afresh would: satisfying paths built from the path
// alone, and covers given again from the ones already computed.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bdd/bddpp.h"

namespace {

const int nvars = 7;

// The same random functions in two managers, built by the same calls.
class TwinManagers : public ::testing::Test
{
protected:
  bddpp_manager a;
  bddpp_manager b;
  std::vector<bdd> fa, fb;
  std::mt19937 rng{7};

  void SetUp() override
  {
    for (int i = 0; i < nvars; i++) {
      fa.push_back(a.New_var_last("v" + std::to_string(i)));
      fb.push_back(b.New_var_last("v" + std::to_string(i)));
    }
    fa.push_back(a.Bdd_one());
    fb.push_back(b.Bdd_one());
    fa.push_back(a.Bdd_zero());
    fb.push_back(b.Bdd_zero());
  }

  // Combines two functions of the pool into a new one, in both managers.
  void grow()
  {
    size_t i = rng() % fa.size();
    size_t j = rng() % fa.size();
    switch (rng() % 3) {
      case 0:
        fa.push_back(a.Bdd_and(fa[i], a.Bdd_not(fa[j])));
        fb.push_back(b.Bdd_and(fb[i], b.Bdd_not(fb[j])));
        break;
      case 1:
        fa.push_back(a.Bdd_or(fa[i], fa[j]));
        fb.push_back(b.Bdd_or(fb[i], fb[j]));
        break;
      default:
        fa.push_back(a.Bdd_xor(fa[i], fa[j]));
        fb.push_back(b.Bdd_xor(fb[i], fb[j]));
        break;
    }
  }
};

void expect_same(const bdd& x, const bdd& y)
{
  ASSERT_NE(x.root, nullptr);
  ASSERT_NE(y.root, nullptr);
  EXPECT_EQ(x.link, y.link);
  EXPECT_EQ(x.root->number, y.root->number);
}

TEST_F(TwinManagers, SatisfyingPathAsFromTheFullLiteralArray)
{
  for (int step = 0; step < 400; step++) {
    grow();
    const bdd& f = fa.back();
    const bdd& g = fb.back();
    bdd p = a.Bdd_satisfy(f);
    // The definition: the first path into an array of every variable, then
    // the conjunction of all its entries in index order.
    std::vector<int> values(static_cast<size_t>(b.nb_vars), 2);
    b.Bdd_OneSat(g.root, g.link, values.data());
    bdd q = b.Literals_to_bdd(values.data());
    ASSERT_NO_FATAL_FAILURE(expect_same(p, q)) << "step " << step;
    ASSERT_EQ(a.Bdd_total_size(), b.Bdd_total_size()) << "step " << step;
  }
}

TEST_F(TwinManagers, CoversGivenAgainAreThoseComputedAfresh)
{
  b.use_cache = false;
  for (int step = 0; step < 120; step++) {
    grow();
    // A function of the pool, new or already covered, at any level.
    size_t k = rng() % 3 == 0 ? fa.size() - 1 : rng() % fa.size();
    int method = static_cast<int>(rng() % 3);
    // Entries past those the method writes keep the caller's values.
    std::vector<bdd> la(40, a.Bdd_one()), lb(40, b.Bdd_one());
    int na = a.Bdd_sop(fa[k], la, method);
    int nb = b.Bdd_sop(fb[k], lb, method);
    ASSERT_EQ(na, nb) << "step " << step;
    ASSERT_EQ(la.size(), lb.size()) << "step " << step;
    for (size_t i = 0; i < la.size(); i++) ASSERT_NO_FATAL_FAILURE(expect_same(la[i], lb[i])) << "entry " << i;
    ASSERT_EQ(a.Bdd_total_size(), b.Bdd_total_size()) << "step " << step;
  }
}

// One manager forgets its computed results now and then (as the run does
// between targets); the other never does: same functions, same numbers.
TEST_F(TwinManagers, ForgettingComputedResultsChangesNoResult)
{
  for (int step = 0; step < 400; step++) {
    if (step % 7 == 0) a.forget_results();
    grow();
    ASSERT_NO_FATAL_FAILURE(expect_same(fa.back(), fb.back())) << "step " << step;
    ASSERT_EQ(a.Bdd_total_size(), b.Bdd_total_size()) << "step " << step;
  }
}

TEST_F(TwinManagers, CoverOfTheSameFunctionTwiceCreatesNothing)
{
  for (int step = 0; step < 30; step++) grow();
  b.use_cache = false;
  for (size_t k = 0; k < fb.size(); k++)
    for (int method = 0; method < 3; method++) {
      std::vector<bdd> first, second;
      int n = b.Bdd_sop(fb[k], first, method);
      const int size = b.Bdd_total_size();
      ASSERT_EQ(b.Bdd_sop(fb[k], second, method), n);
      ASSERT_EQ(b.Bdd_total_size(), size) << "function " << k << " method " << method;
      for (int i = 0; i < n; i++) ASSERT_EQ(first[i], second[i]);
    }
}

// The literals of a cube, top first: (index, sign) pairs, comparable across managers.
std::vector<std::pair<long, bool>> literals_of(const bddpp_manager& m, const bdd& c)
{
  std::vector<std::pair<long, bool>> l;
  if (c.root == m.terminal) {
    l.emplace_back(-1, c.link == 1);
    return l;
  }
  for_each_cube_literal(m.terminal, c.link, c.root,
                        [&l](const bdd_node* n, bool positive) { l.emplace_back(n->var_index(), positive); });
  return l;
}

// Where numbers do not show (a scratch manager), the covers take quicker
// routes: the same cubes, in the same order, as the plain computation.
TEST_F(TwinManagers, QuickCoversHaveThePlainCubes)
{
  b.numbers_shown = false;
  for (int step = 0; step < 300; step++) {
    grow();
    size_t k = rng() % 3 == 0 ? fa.size() - 1 : rng() % fa.size();
    for (int method = 0; method < 3; method++) {
      std::vector<bdd> la, lb;
      int na = a.Bdd_sop(fa[k], la, method);
      int nb = b.Bdd_sop(fb[k], lb, method);
      ASSERT_EQ(na, nb) << "step " << step << " method " << method;
      for (int i = 0; i < na; i++)
        ASSERT_EQ(literals_of(a, la[i]), literals_of(b, lb[i])) << "step " << step << " method " << method;
    }
  }
}

// The same on sums of random cubes over 10 variables: many overlapping
// implicants, so that the ternary tree's walk replaces and appends cubes in
// every way, and many literals that the first method leaves and the second drops.
TEST(QuickCovers, SumsOfCubesHaveThePlainCubes)
{
  std::mt19937 rng(31);
  for (int round = 0; round < 60; round++) {
    bddpp_manager plain, quick;
    quick.numbers_shown = false;
    std::vector<bdd> vp, vq;
    for (int v = 0; v < 10; v++) {
      vp.push_back(plain.New_var_last("v" + std::to_string(v)));
      vq.push_back(quick.New_var_last("v" + std::to_string(v)));
    }
    bdd fp = plain.Bdd_zero(), fq = quick.Bdd_zero();
    for (int cube = 0, cubes = 1 + round % 10; cube < cubes; cube++) {
      bdd cp = plain.Bdd_one(), cq = quick.Bdd_one();
      for (int v = 0; v < 10; v++) {
        const unsigned pick = rng() % 4;
        if (pick >= 2) continue;
        cp = plain.Bdd_and(cp, pick ? vp[v] : plain.Bdd_not(vp[v]));
        cq = quick.Bdd_and(cq, pick ? vq[v] : quick.Bdd_not(vq[v]));
      }
      fp = plain.Bdd_or(fp, cp);
      fq = quick.Bdd_or(fq, cq);
    }
    if (round % 3 == 2) {
      fp = plain.Bdd_not(fp);
      fq = quick.Bdd_not(fq);
    }
    for (int method = 0; method < 3; method++) {
      std::vector<bdd> lp, lq;
      const int np = plain.Bdd_sop(fp, lp, method);
      ASSERT_EQ(quick.Bdd_sop(fq, lq, method), np) << "round " << round << " method " << method;
      for (int i = 0; i < np; i++)
        ASSERT_EQ(literals_of(plain, lp[i]), literals_of(quick, lq[i])) << "round " << round << " method " << method;
    }
  }
}

// The formula renderers number nothing where numbers show: their covers are
// computed in a scratch manager, with the text of the plain computation.
TEST_F(TwinManagers, FormulasMoveNoNumber)
{
  for (int step = 0; step < 200; step++) {
    grow();
    size_t k = rng() % fa.size();
    const int method = static_cast<int>(rng() % 4);
    const int size = a.Bdd_total_size();
    const String text = a.Print_sop_to_String(" | ", " & ", "!", "", fa[k], method);
    ASSERT_EQ(a.Bdd_total_size(), size) << "step " << step;
    std::vector<bdd> list;
    const int n = b.Bdd_sop(fb[k], list, method);
    String plain = n < 1 ? "0" : "";
    for (int i = 0; i < n; i++)
      plain += (i ? " | " : "") + b.Print_product_to_String_pref_suff(" & ", "!", "", list[i], "", "");
    ASSERT_EQ(text, plain) << "step " << step << " method " << method;
    if (step % 50 == 49) a.forget_covers();
  }
}

}  // namespace
