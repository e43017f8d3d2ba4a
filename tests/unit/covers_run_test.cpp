// The covers of the formula targets in whole runs: they move no node number
// of the node-array files, and on the circuits that blow covers up each
// level finishes or stops with its limit message, within a memory limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace {

std::string row_of(int inputs, int first, int second)
{
  std::string row(static_cast<size_t>(inputs), '-');
  row[static_cast<size_t>(first)] = '1';
  if (second >= 0) row[static_cast<size_t>(second)] = '1';
  return row;
}

// An 11-input multiplexer: 3 selects, 8 data inputs, one row per data input.
std::string mux11()
{
  std::string b = ".model mux11\n.inputs s0 s1 s2 d0 d1 d2 d3 d4 d5 d6 d7\n.outputs o\n"
                  ".names s0 s1 s2 d0 d1 d2 d3 d4 d5 d6 d7 o\n";
  for (int k = 0; k < 8; k++) {
    std::string row = std::to_string(k & 1) + std::to_string(k >> 1 & 1) + std::to_string(k >> 2 & 1);
    for (int j = 0; j < 8; j++) row += j == k ? '1' : '-';
    b += row + " 1\n";
  }
  return b + ".end\n";
}

// The carry out of an 8-bit adder as one .names of its 16 inputs: a_i b_i
// and, for every j > i, a_j or b_j (255 rows).
std::string adder16()
{
  std::string names;
  for (int i = 0; i < 8; i++) names += " a" + std::to_string(i) + " b" + std::to_string(i);
  std::string b = ".model adder16\n.inputs" + names + "\n.outputs c8\n.names" + names + " c8\n";
  for (int i = 0; i < 8; i++)
    for (int c = 0; c < 1 << (7 - i); c++) {
      std::string row = row_of(16, 2 * i, 2 * i + 1);
      for (int j = i + 1; j < 8; j++) row[static_cast<size_t>(2 * j + (c >> (j - i - 1) & 1))] = '1';
      b += row + " 1\n";
    }
  return b + ".end\n";
}

// One row of 5,000 literals.
std::string wide5000()
{
  std::string names;
  for (int i = 0; i < 5000; i++) names += " i" + std::to_string(i);
  return ".model wide5000\n.inputs" + names + "\n.outputs o\n.names" + names + " o\n" + std::string(5000, '1') +
         " 1\n.end\n";
}

std::string hard(const std::string& name) { return read_file(std::string(KREVIN_SOURCE_DIR) + "/benchmarks/hard/" + name + ".blif"); }

struct blowup
{
  const char* name;
  std::string (*blif)();
  const char* stops;  // the levels that stop with the limit message, "" for none
};

std::string alu4() { return hard("alu4"); }
std::string apex3() { return hard("apex3"); }

const blowup blowups[] = {
    {"mux11", mux11, ""},     {"adder16", adder16, ""}, {"wide5000", wide5000, ""},
    {"alu4", alu4, "12"},     {"apex3", apex3, ""},
};

class CoverBlowups : public ::testing::TestWithParam<blowup>
{
};

TEST_P(CoverBlowups, EachLevelFinishesOrStopsWithItsLimitMessage)
{
#ifdef KREVIN_SANITIZED
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  const blowup& c = GetParam();
  const std::string dir = make_temp_dir("blowup");
  write_file(dir + "/" + c.name + ".blif", c.blif());
  for (int level = 0; level <= 3; level++) {
    SCOPED_TRACE(level);
    // 2 GB of address space: a cover that blows up fails here, not in the machine.
    const run_result r = run_command("ulimit -v 2000000; " + shell_quote(KREVIN_BIN) + " " + c.name + " -lustre -O" +
                                         std::to_string(level),
                                     dir);
    if (std::string(c.stops).find(static_cast<char>('0' + level)) == std::string::npos) {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::string message = level == 2 ? "error in Tdd::Bdd_implicants_loc() \nexcessive number of products ...\n"
                                           : "ERREUR: number of products exceeds limit of 1000000\nprocess aborted !\n";
    EXPECT_NE(r.err.find(message + "try -O3: "), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, CoverBlowups, ::testing::ValuesIn(blowups),
                         [](const ::testing::TestParamInfo<blowup>& i) { return std::string(i.param.name); });

// The node-array files of a run are those of the same run without the
// formula targets, whichever of those come before them and at any level.
TEST(CoverNumbering, NodeArrayFilesDoNotDependOnTheFormulaTargets)
{
  const std::string model = read_file(std::string(KREVIN_BENCHMARKS) + "/s298.blif");
  for (int level = 0; level <= 3; level++) {
    SCOPED_TRACE(level);
    const std::string level_option = "-O" + std::to_string(level);
    const std::string alone = make_temp_dir("alone"), all = make_temp_dir("all");
    write_file(alone + "/s298.blif", model);
    write_file(all + "/s298.blif", model);
    ASSERT_EQ(run_krevin({"s298", "-c", "-cs", "-vhdl", "-dot", level_option}, alone).exit_code, 0);
    ASSERT_EQ(run_krevin({"s298", "-lustre", "-esterel", "-mi", "-c", "-cs", "-vhdl", "-systemc", "-doc", "-latex",
                          "-dot", "-verilog", level_option},
                         all)
                  .exit_code,
              0);
    for (const char* ext : {".c", ".h", ".cs", ".vhd", ".dot"})
      EXPECT_EQ(read_file(all + "/s298" + ext), read_file(alone + "/s298" + ext)) << ext;
  }
}

}  // namespace
