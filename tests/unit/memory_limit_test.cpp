// The memory budget of a run (--memory-limit): a model that needs more ends
// the run with a message naming the model and what was being built, exit
// code 1, whole files only; never an abort or the system's kill.
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>

#include "tests/support/testutil.h"

namespace {


std::string row_of(int width, char value) { return std::string(width, value); }

// One .names block whose single rows test 5,000 inputs: its reduced paths
// at -O1 take far more than the budget.
std::string wide_row_model()
{
  std::string names;
  for (int i = 0; i < 5000; i++) names += " a" + std::to_string(i);
  return ".model w\n.inputs" + names + "\n.outputs f\n.names" + names + " f\n" + row_of(5000, '1') + " 1\n" +
         row_of(5000, '0') + " 1\n.end\n";
}

// The OR of the 64 products p_k p_{k+64}: exponential in the declared
// order, which a large node budget keeps.
std::string or_of_pairs_model()
{
  std::string names, rows;
  for (int i = 0; i < 128; i++) names += " p" + std::to_string(i);
  for (int k = 0; k < 64; k++) {
    std::string row(128, '-');
    row[k] = row[k + 64] = '1';
    rows += row + " 1\n";
  }
  return ".model o\n.inputs" + names + "\n.outputs f\n.names" + names + " f\n" + rows + ".end\n";
}

const std::string tail = ": the run stops (--memory-limit SIZE sets another limit, 0 for none)\n";

struct budget_case
{
  const char* name;
  std::string (*model)();
  std::string environment;  // before the program's path
  std::string command;      // after it
  std::string message;      // the last line on the error stream, or its start
};

class MemoryLimit : public ::testing::TestWithParam<budget_case>
{
};

TEST_P(MemoryLimit, EndsTheRunWithAMessage)
{
#ifdef KREVIN_SANITIZED
  GTEST_SKIP() << "AddressSanitizer keeps no budget";
#endif
  const budget_case& c = GetParam();
  std::string dir = make_temp_dir("memory");
  write_file(dir + "/m.blif", c.model());
  run_result r = run_command(c.environment + shell_quote(KREVIN_BIN) + " " + c.command, dir);
  EXPECT_EQ(1, r.exit_code) << r.err;
  const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
  EXPECT_TRUE(starts_with(last, c.message) && ends_with(last, "m.blif" + tail)) << r.err;
  EXPECT_EQ((std::set<std::string>{"m.blif", "m.log"}), files_in(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MemoryLimit,
    ::testing::Values(
        budget_case{"wide_row_at_level_1", wide_row_model, "", "m -O1 -lustre --memory-limit 128M",
                    "memory limit of 128 MiB reached while "},
        budget_case{"diagram_that_explodes", or_of_pairs_model, "KREVIN_NODE_BUDGET=2000000000 ",
                    "m -c --memory-limit 96m", "memory limit of 96 MiB reached while building the diagrams of m.blif" + tail}),
    [](const ::testing::TestParamInfo<budget_case>& info) { return std::string(info.param.name); });

// A budget reached while the targets are written leaves the files completed
// before, whole, and no part of the one being written.
TEST(MemoryLimitTargets, FilesWrittenBeforeStayWhole)
{
#ifdef KREVIN_SANITIZED
  GTEST_SKIP() << "AddressSanitizer keeps no budget";
#endif
  const std::vector<std::string> options = {"m", "-lustre", "-c", "-dot", "-verilog"};
  std::string fresh = make_temp_dir("memory_fresh"), dir = make_temp_dir("memory_targets");
  write_file(fresh + "/m.blif", xor_chain_model());
  write_file(dir + "/m.blif", xor_chain_model());
  run_result whole = run_krevin(options, fresh);
  ASSERT_EQ(0, whole.exit_code) << whole.err;
  std::vector<std::string> args = options;
  args.insert(args.end(), {"--memory-limit", "64M"});
  run_result r = run_krevin(args, dir);
  EXPECT_EQ(1, r.exit_code) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("memory limit of 64 MiB reached while writing m.")) << r.err;
  const std::set<std::string> files = files_in(dir);
  EXPECT_TRUE(files.count("m.log"));
  for (const std::string& f : files) EXPECT_EQ(read_file(fresh + "/" + f), read_file(dir + "/" + f)) << f;
  EXPECT_LT(files.size(), files_in(fresh).size());
}

// The budget's option: sizes in bytes or K, M, G (either case), 0 for none;
// anything else is refused before any file is made. A roomy budget changes
// nothing.
TEST(MemoryLimitOption, SizesAndRefusals)
{
  const std::string counter = read_file(std::string(KREVIN_SOURCE_DIR) + "/examples/counter.blif");
  std::string plain = make_temp_dir("memory_plain");
  write_file(plain + "/counter.blif", counter);
  ASSERT_EQ(0, run_krevin({"counter", "-c"}, plain).exit_code);
  for (const std::string size : {"0", "2G", "4096m", "1048576000", "3000000K"}) {
    std::string dir = make_temp_dir("memory_size");
    write_file(dir + "/counter.blif", counter);
    run_result r = run_krevin({"counter", "--memory-limit", size, "-c"}, dir);
    EXPECT_EQ(0, r.exit_code) << size << ": " << r.err;
    EXPECT_EQ(read_file(plain + "/counter.c"), read_file(dir + "/counter.c")) << size;
  }
  const std::string refused =
      "--memory-limit takes a size: a number of bytes, or of K, M or G (512M, 4G), 0 for none\n";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"counter", "--memory-limit"},
                                             {"counter", "--memory-limit", "-c"},
                                             {"counter", "--memory-limit", "1.5G"},
                                             {"counter", "--memory-limit", "12X"},
                                             {"counter", "--memory-limit", "-5"},
                                             {"counter", "--memory-limit", "4 G"},
                                             {"counter", "--memory-limit", "99999999999999999999"}}) {
    std::string dir = make_temp_dir("memory_refused");
    write_file(dir + "/counter.blif", counter);
    run_result r = run_krevin(args, dir);
    EXPECT_EQ(1, r.exit_code) << args.back();
    EXPECT_EQ(refused, r.err) << args.back();
    EXPECT_EQ((std::set<std::string>{"counter.blif"}), files_in(dir)) << args.back();
  }
}

}  // namespace
