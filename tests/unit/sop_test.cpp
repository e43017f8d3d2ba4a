// Sum-of-products covers: the three methods, the prime implicants and their
// essential split, and the limits.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bdd/bddpp.h"
#include "tests/support/testutil.h"

namespace {

const std::string suggestion =
    "try -O3: it writes an irredundant cover computed from the diagram, without this limit's blow-up\n";

class SopTest : public ::testing::Test
{
protected:
  bddpp_manager m;
  bdd x, y, z;
  void SetUp() override
  {
    x = m.New_var_last("x");
    y = m.New_var_last("y");
    z = m.New_var_last("z");
  }
  bdd n(const bdd& f) { return m.Bdd_not(f); }
  bdd a(const bdd& f, const bdd& g) { return m.Bdd_and(f, g); }
  bdd o(const bdd& f, const bdd& g) { return m.Bdd_or(f, g); }

  std::vector<bdd> sop(const bdd& f, int method)
  {
    std::vector<bdd> list;
    int count = m.Bdd_sop(f, list, method);
    return std::vector<bdd>(list.begin(), list.begin() + count);
  }
};

TEST_F(SopTest, ConstantsUnderEveryMethod)
{
  for (int method = 0; method <= 3; method++) {
    SCOPED_TRACE(method);
    EXPECT_EQ(sop(m.Bdd_one(), method), std::vector<bdd>{m.Bdd_one()});
  }
  EXPECT_TRUE(sop(m.Bdd_zero(), 0).empty());
  EXPECT_EQ(sop(m.Bdd_zero(), 1), std::vector<bdd>{m.Bdd_zero()});
  EXPECT_TRUE(sop(m.Bdd_zero(), 2).empty());
  EXPECT_TRUE(sop(m.Bdd_zero(), 3).empty());
}

TEST_F(SopTest, TwoVariableOrUnderEachMethod)
{
  bdd f = o(x, y);
  EXPECT_EQ(sop(f, 0), (std::vector<bdd>{x, a(n(x), y)}));
  EXPECT_EQ(sop(f, 1), (std::vector<bdd>{x, y}));
  EXPECT_EQ(sop(f, 2), (std::vector<bdd>{x, y}));
  EXPECT_EQ(sop(f, 3), (std::vector<bdd>{x, y}));

  std::vector<bdd> essential, other;
  int ne = -1, nr = -1;
  m.Bdd_essential_implicants(f, &ne, essential, &nr, other);
  EXPECT_EQ(ne, 2);
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(essential[0], x);
  EXPECT_EQ(essential[1], y);
}

TEST_F(SopTest, ThreeVariableOr)
{
  bdd f = o(o(x, y), z);
  EXPECT_EQ(sop(f, 0), (std::vector<bdd>{x, a(n(x), y), a(a(n(x), n(y)), z)}));
  EXPECT_EQ(sop(f, 1), (std::vector<bdd>{x, y, z}));
  EXPECT_EQ(sop(f, 2), (std::vector<bdd>{x, y, z}));
  EXPECT_EQ(sop(f, 3), (std::vector<bdd>{x, y, z}));
}

TEST_F(SopTest, PathCoverFollowsThenBranchesFirst)
{
  // x ? y : not z, read off path by path.
  bdd f = o(a(x, y), a(n(x), n(z)));
  EXPECT_EQ(sop(f, 0), (std::vector<bdd>{a(x, y), a(n(x), n(z))}));
  EXPECT_EQ(sop(f, 1), (std::vector<bdd>{a(x, y), a(n(x), n(z))}));
}

TEST_F(SopTest, MethodOneEnlargesThenDropsCoveredProducts)
{
  // x.not y + x.not z + not y.z: the paths x.y.not z, x.not y, not x.not y.z
  // grow into x.not z, x.not y, not y.z, and x.not y is covered by the others.
  bdd f = o(o(a(x, n(y)), a(x, n(z))), a(n(y), z));
  EXPECT_EQ(sop(f, 0), (std::vector<bdd>{a(a(x, y), n(z)), a(x, n(y)), a(a(n(x), n(y)), z)}));
  std::vector<bdd> list;
  ASSERT_EQ(m.Bdd_sop(f, list, 1), 2);
  EXPECT_EQ(list[0], a(x, n(z)));
  EXPECT_EQ(list[1], a(n(y), z));
  EXPECT_EQ(list[2], m.Bdd_zero());  // the freed tail is cleared
}

TEST_F(SopTest, MethodOneKeepsTheLastOfTwoEqualProducts)
{
  // y.not z + not x.not y.z: the first two paths both grow into y.not z.
  bdd f = o(a(y, n(z)), a(a(n(x), n(y)), z));
  EXPECT_EQ(sop(f, 0), (std::vector<bdd>{a(a(x, y), n(z)), a(a(n(x), y), n(z)), a(a(n(x), n(y)), z)}));
  EXPECT_EQ(sop(f, 1), (std::vector<bdd>{a(y, n(z)), a(a(n(x), n(y)), z)}));
}

TEST_F(SopTest, PrimesOfAConsensusFunctionAndTheirEssentialSplit)
{
  bdd f = o(a(x, y), a(n(x), z));
  std::vector<bdd> primes;
  int np = m.Bdd_prime_implicants(f, primes);
  ASSERT_EQ(np, 3);
  EXPECT_EQ(primes[0], a(x, y));
  EXPECT_EQ(primes[1], a(n(x), z));
  EXPECT_EQ(primes[2], a(y, z));

  std::vector<bdd> essential, other;
  int ne = 0, nr = 0;
  m.Bdd_essential_implicants(f, &ne, essential, &nr, other);
  ASSERT_EQ(ne, 2);
  ASSERT_EQ(nr, 1);
  EXPECT_EQ(essential[0], a(x, y));
  EXPECT_EQ(essential[1], a(n(x), z));
  EXPECT_EQ(other[0], a(y, z));
  EXPECT_EQ(sop(f, 2), (std::vector<bdd>{a(x, y), a(n(x), z)}));
}

TEST_F(SopTest, CyclicCoverIsBuiltFromDisjointPrimes)
{
  // Not all three equal: six primes, none essential; each step takes the
  // first prime that shares nothing with what is covered.
  bdd f = n(o(a(a(x, y), z), a(a(n(x), n(y)), n(z))));
  std::vector<bdd> primes;
  ASSERT_EQ(m.Bdd_prime_implicants(f, primes), 6);
  EXPECT_EQ(std::vector<bdd>(primes.begin(), primes.begin() + 6),
            (std::vector<bdd>{a(x, n(z)), a(x, n(y)), a(n(x), y), a(n(x), z), a(y, n(z)), a(n(y), z)}));
  std::vector<bdd> essential, other;
  int ne = -1, nr = -1;
  m.Bdd_essential_implicants(f, &ne, essential, &nr, other);
  EXPECT_EQ(ne, 0);
  EXPECT_EQ(nr, 6);
  EXPECT_EQ(sop(f, 2), (std::vector<bdd>{a(x, n(z)), a(n(x), y), a(n(y), z)}));
}

TEST_F(SopTest, CoverIsCompletedWithOverlappingPrimesWhenNoDisjointOneIsLeft)
{
  // y.not z + not y.z are essential; x.not z and x.not y both overlap them,
  // so the first one that adds something is taken.
  bdd f = o(o(a(y, n(z)), a(n(y), z)), a(x, n(z)));
  std::vector<bdd> essential, other;
  int ne = -1, nr = -1;
  m.Bdd_essential_implicants(f, &ne, essential, &nr, other);
  ASSERT_EQ(ne, 2);
  ASSERT_EQ(nr, 2);
  EXPECT_EQ(other[0], a(x, n(z)));
  EXPECT_EQ(other[1], a(x, n(y)));
  EXPECT_EQ(sop(f, 2), (std::vector<bdd>{a(y, n(z)), a(n(y), z), a(x, n(z))}));
}

TEST_F(SopTest, PresentVariables)
{
  std::vector<int> present(3, 7);
  m.Present_variables(m.Bdd_one(), present.data());
  EXPECT_EQ(present, (std::vector<int>{0, 0, 0}));
  m.Present_variables(m.Bdd_zero(), present.data());
  EXPECT_EQ(present, (std::vector<int>{0, 0, 0}));
  m.Present_variables(o(n(x), z), present.data());
  EXPECT_EQ(present, (std::vector<int>{1, 0, 1}));
}

TEST_F(SopTest, ListsLongerThanTheCoverKeepTheirTail)
{
  // A caller's list may already hold entries: only the first count are the cover.
  std::vector<bdd> list(5, z);
  int count = m.Bdd_sop(o(x, y), list, 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], x);
  EXPECT_EQ(list[1], a(n(x), y));
}

TEST_F(SopTest, PathCoverCreatesOneNodeForTwoVariableOr)
{
  // Node numbers show in the node arrays. x or y is node 5 (x ? 1 : y); its
  // path cover adds exactly node 6 (x ? 1 : not y), whose complement is the
  // second product, and nothing else.
  bdd f = o(x, y);
  ASSERT_EQ(f.root->number, 5);
  ASSERT_EQ(m.Bdd_total_size(), 6);
  std::vector<bdd> products = sop(f, 0);
  EXPECT_EQ(m.Bdd_total_size(), 7);
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[1].root->number, 6);
  EXPECT_EQ(products[1].link, -1);
}

TEST_F(SopTest, HandleOfAnotherManagerEndsTheRun)
{
  bddpp_manager other;
  bdd u = other.New_var_last("u");
  std::vector<bdd> list;
  EXPECT_FATAL(m.Bdd_sop(u, list, 0), 1,
              "ERROR in bddpp_manager::Bdd_sop\\(\\):\n   bdd : adr manager= .*, link type =1, adr node= "
              ".*, node signature: .*, is not allocated or associated with a bad BDD manager...\n");
}

TEST_F(SopTest, ImplicantLimitIsAMillion)
{
  Tdd tree(&m, x);
  // A list already holding a million implicants none of which the new cube x
  // contains: the next one is one too many.
  std::vector<bdd> list(1000000, m.Bdd_one());
  EXPECT_EQ(tree.Bdd_implicants_loc(m.Bdd_one(), 999999, list), 1000000);
  EXPECT_EQ(list[999999], x);
  list[999999] = m.Bdd_one();
  EXPECT_FATAL(tree.Bdd_implicants_loc(m.Bdd_one(), 1000000, list), 1,
              "^error in Tdd::Bdd_implicants_loc\\(\\) \nexcessive number of products ...\n" + suggestion + "$");
}

// Parity of n fresh variables after x, y, z (2^(n-1) paths to ONE).
bdd parity(bddpp_manager& m, int n)
{
  bdd p = m.Bdd_zero();
  for (int i = 0; i < n; i++) p = m.Bdd_xor(p, m.New_var_last("p" + std::to_string(i)));
  return p;
}

TEST_F(SopTest, PathCoverLimitIsKnownBeforeTheProductsAreBuilt)
{
  // 2^20 disjoint products: both path methods stop at once.
  bdd f = parity(m, 21);
  EXPECT_EQ(m.path_cover_size(f), uint64_t(1) << 20);
  const std::string message = "^ERREUR: number of products exceeds limit of 1000000\nprocess aborted !\n" + suggestion + "$";
  for (int method = 0; method <= 1; method++) {
    std::vector<bdd> list;
    EXPECT_FATAL(m.Bdd_sop(f, list, method), 1, message);
  }
}

TEST_F(SopTest, PathCoverCanBeSmallerThanThePaths)
{
  // x ? (y or g) : (not y and g): after its first product x.y, what is left
  // of the then side is the else side, and the diagram loses x. With g the
  // parity of 20 variables: 2^20 + 1 paths to ONE but 2^19 + 1 products.
  bdd g = parity(m, 20);
  bdd f = m.Bdd_or(m.Bdd_and(x, m.Bdd_or(y, g)), m.Bdd_and(m.Bdd_not(x), m.Bdd_and(m.Bdd_not(y), g)));
  EXPECT_EQ(m.path_cover_size(f), (uint64_t(1) << 19) + 1);
}

TEST(PathCoverSize, EqualsTheCountOfTheBuiltCover)
{
  std::mt19937 rng(7);
  for (int round = 0; round < 200; round++) {
    bddpp_manager m;
    std::vector<bdd> pool;
    for (int v = 0; v < 7; v++) pool.push_back(m.New_var_last("v" + std::to_string(v)));
    for (int step = 0; step < 12; step++) {
      bdd a = pool[rng() % pool.size()], b = pool[rng() % pool.size()];
      if (rng() % 2) a = m.Bdd_not(a);
      pool.push_back(rng() % 3 == 0 ? m.Bdd_xor(a, b) : rng() % 2 ? m.Bdd_and(a, b) : m.Bdd_or(a, b));
    }
    std::vector<bdd> list;
    EXPECT_EQ(m.path_cover_size(pool.back()), static_cast<uint64_t>(m.Bdd_sop_0(pool.back(), list))) << round;
  }
}

TEST(TddTest, WithoutManagerOnlyReports)
{
  testing::internal::CaptureStderr();
  Tdd tree(nullptr, bdd());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "in Tdd::Tdd() : error: bdd manager not yet created !\n");
  std::vector<bdd> list;
  EXPECT_EQ(tree.Bdd_prime_implicants(list), 0);
}

// ---- random functions checked against their truth tables

// Value of f under an assignment, read from the nodes themselves.
int eval(const bddpp_manager& m, const bdd& f, unsigned assignment)
{
  int link = f.link;
  const bdd_node* node = f.root;
  while (node != m.terminal) {
    if (assignment >> node->var_id & 1)
      node = node->then_node;
    else {
      link *= node->else_link;
      node = node->else_node;
    }
  }
  return link == 1;
}

std::vector<int> table(const bddpp_manager& m, const bdd& f, int nvars)
{
  std::vector<int> t(1u << nvars);
  for (unsigned i = 0; i < t.size(); i++) t[i] = eval(m, f, i);
  return t;
}

// When the true points form a subcube, its literals (0, 1, or 2 for absent).
bool as_cube(const std::vector<int>& t, int nvars, std::vector<int>& lits)
{
  lits.assign(nvars, -1);
  unsigned count = 0;
  for (unsigned i = 0; i < t.size(); i++) {
    if (!t[i]) continue;
    count++;
    for (int v = 0; v < nvars; v++) {
      int b = i >> v & 1;
      if (lits[v] == -1) lits[v] = b;
      else if (lits[v] != b) lits[v] = 2;
    }
  }
  if (count == 0) return false;
  unsigned free_vars = 0;
  for (int v = 0; v < nvars; v++) free_vars += lits[v] == 2;
  return count == (1u << free_vars);
}

bool cube_inside(const std::vector<int>& lits, const std::vector<int>& f)
{
  for (unsigned i = 0; i < f.size(); i++) {
    bool in = true;
    for (size_t v = 0; v < lits.size(); v++)
      if (lits[v] != 2 && static_cast<int>(i >> v & 1) != lits[v]) in = false;
    if (in && !f[i]) return false;
  }
  return true;
}

// The prime implicants of a function by trying every cube over its
// variables vars: cubes are numbered in base 3 (digit 2: variable absent),
// and a cube is an implicant when it is a true point or both its halves on
// its first absent variable are implicants.
int64_t brute_force_primes(const std::vector<int>& f, const std::vector<int>& vars)
{
  const int n = static_cast<int>(vars.size());
  std::vector<int> power(n + 1, 1);
  for (int v = 0; v < n; v++) power[v + 1] = 3 * power[v];
  std::vector<char> implicant(power[n]);
  int64_t primes = 0;
  for (int code = 0; code < power[n]; code++) {
    int v = 0;
    while (v < n && code / power[v] % 3 != 2) v++;
    if (v < n) {
      implicant[code] = implicant[code - 2 * power[v]] && implicant[code - power[v]];
    } else {
      unsigned point = 0;
      for (int u = 0; u < n; u++) point |= static_cast<unsigned>(code / power[u] % 3) << vars[u];
      implicant[code] = static_cast<char>(f[point]);
    }
  }
  for (int code = 0; code < power[n]; code++) {
    bool prime = implicant[code];
    for (int v = 0; v < n && prime; v++) {
      const int digit = code / power[v] % 3;
      if (digit != 2) prime = !implicant[code + (2 - digit) * power[v]];
    }
    primes += prime;
  }
  return primes;
}

TEST(PrimeImplicantCount, EqualsTheCubesThatCannotGrow)
{
  // Sums of random cubes (many overlaps, so many primes) over up to 8 of 10
  // variables, the others left out at random places of the order.
  std::mt19937 rng(19);
  for (int round = 0; round < 80; round++) {
    SCOPED_TRACE(round);
    const int nvars = 10;
    bddpp_manager m;
    std::vector<bdd> vars;
    for (int v = 0; v < nvars; v++) vars.push_back(m.New_var_last("v" + std::to_string(v)));
    std::vector<int> used;
    for (int v = 0; v < nvars; v++)
      if (used.size() < 8 && rng() % 5 != 0) used.push_back(v);
    bdd f = m.Bdd_zero();
    for (int cube = 0, cubes = 1 + round % 12; cube < cubes; cube++) {
      bdd c = m.Bdd_one();
      for (int v : used)
        if (rng() % 3 != 0) c = m.Bdd_and(c, rng() % 2 ? vars[v] : m.Bdd_not(vars[v]));
      f = m.Bdd_or(f, c);
    }
    if (round % 4 == 3) f = m.Bdd_not(f);
    const int32_t nodes_before = m.next_number;
    const int64_t count = m.prime_implicant_count(f);
    EXPECT_EQ(m.next_number, nodes_before);
    EXPECT_EQ(count, brute_force_primes(table(m, f, nvars), used));
    // The implicant walk ends with the same primes.
    std::vector<bdd> primes;
    if (!m.Bdd_is_tautology(f)) EXPECT_EQ(m.Bdd_prime_implicants(f, primes), count);
  }
}

// Not all equal, on each of `blocks` triples of fresh variables, and all
// blocks together: 6^blocks primes, products of one prime of each block.
bdd not_all_equal_blocks(bddpp_manager& m, int blocks)
{
  bdd f = m.Bdd_one();
  for (int b = 0; b < blocks; b++) {
    bdd x = m.New_var_last("x" + std::to_string(b)), y = m.New_var_last("y" + std::to_string(b)),
        z = m.New_var_last("z" + std::to_string(b));
    bdd equal = m.Bdd_or(m.Bdd_and(m.Bdd_and(x, y), z), m.Bdd_and(m.Bdd_and(m.Bdd_not(x), m.Bdd_not(y)), m.Bdd_not(z)));
    f = m.Bdd_and(f, m.Bdd_not(equal));
  }
  return f;
}

TEST(PrimeImplicantCount, ImplicantLimitIsKnownBeforeTheWalk)
{
  // 6^7 primes stay under the limit; 6^8 pass it, and the walk's message
  // comes at once.
  {
    bddpp_manager m;
    EXPECT_EQ(m.prime_implicant_count(not_all_equal_blocks(m, 7)), 279936);
  }
  bddpp_manager m;
  bdd f = not_all_equal_blocks(m, 8);
  EXPECT_EQ(m.prime_implicant_count(f), 1679616);
  std::vector<bdd> list;
  EXPECT_FATAL(m.Bdd_sop(f, list, 2), 1,
              "^error in Tdd::Bdd_implicants_loc\\(\\) \nexcessive number of products ...\n" + suggestion + "$");
}

TEST(SopRandomTest, EveryMethodCoversTheFunctionWithCubes)
{
  std::mt19937 rng(20240611);
  for (int round = 0; round < 60; round++) {
    int nvars = 1 + round % 8;
    int density = 1 + rng() % 7;  // in eighths
    bddpp_manager m;
    std::vector<bdd> vars;
    for (int v = 0; v < nvars; v++) vars.push_back(m.New_var_last("v" + std::to_string(v)));
    bdd f = m.Bdd_zero();
    std::vector<int> want(1u << nvars);
    for (unsigned i = 0; i < want.size(); i++) {
      want[i] = static_cast<int>(rng() % 8) < density;
      if (!want[i]) continue;
      bdd minterm = m.Bdd_one();
      for (int v = 0; v < nvars; v++)
        minterm = m.Bdd_and(minterm, (i >> v & 1) ? vars[v] : m.Bdd_not(vars[v]));
      f = m.Bdd_or(f, minterm);
    }
    ASSERT_EQ(table(m, f, nvars), want);

    for (int method = 0; method <= 3; method++) {
      SCOPED_TRACE("round " + std::to_string(round) + " method " + std::to_string(method));
      std::vector<bdd> list;
      int count = m.Bdd_sop(f, list, method);
      if (method == 0) EXPECT_EQ(m.path_cover_size(f), static_cast<uint64_t>(count));
      std::vector<int> covered(want.size(), 0);
      std::vector<std::vector<int>> tables;
      for (int p = 0; p < count; p++) {
        std::vector<int> t = table(m, list[p], nvars);
        std::vector<int> lits;
        bool zero_product = method == 1 && count == 1 && m.Bdd_is_zero_tautologic(list[p]);
        ASSERT_TRUE(zero_product || as_cube(t, nvars, lits)) << "product " << p << " is not a cube";
        ASSERT_TRUE(m.Bdd_is_cube(list[p]));
        if (method == 2) {
          // prime: dropping any one literal leaves the function
          for (int v = 0; v < nvars; v++) {
            if (lits[v] == 2) continue;
            std::vector<int> larger = lits;
            larger[v] = 2;
            EXPECT_FALSE(cube_inside(larger, want)) << "product " << p << " is not prime";
          }
        }
        for (unsigned i = 0; i < t.size(); i++) {
          if (t[i]) EXPECT_TRUE(want[i]) << "product " << p << " leaves the function";
          if (method == 0 && t[i]) EXPECT_FALSE(covered[i]) << "products overlap at " << i;
          covered[i] |= t[i];
        }
      }
      EXPECT_EQ(covered, want);
      if (method == 3) {
        // irredundant: each product covers a point that no other product covers
        for (int p = 0; p < count; p++) {
          std::vector<int> others(want.size(), 0);
          for (int q = 0; q < count; q++)
            if (q != p) {
              std::vector<int> t = table(m, list[q], nvars);
              for (unsigned i = 0; i < t.size(); i++) others[i] |= t[i];
            }
          EXPECT_NE(others, want) << "product " << p << " is redundant";
        }
      }
    }
  }
}

}  // namespace
