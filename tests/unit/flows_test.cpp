// Every design of tests/flows through every flow of tests/flows/flows.txt:
// Yosys's write_blif with its options, Yosys with the hierarchy kept, ABC's
// rewriting, LUT mapping and mapping on cells.genlib. Each file must be
// proven equivalent to the design; krevin must read it, write every target,
// and its Verilog must be proven equivalent to what Yosys reads from the
// file, the asynchronous controls of flip-flops taken at the clock edge as
// krevin reads them; a fault planted in the file must fail that proof
// (tests/flows/flow_check.sh does all of it, as bench/flows.sh does).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/all_targets.h"
#include "tests/support/testutil.h"

namespace {

const std::string flows_dir = std::string(KREVIN_SOURCE_DIR) + "/tests/flows";

struct flow_case
{
  std::string flow, design;
};

std::vector<std::string> table_names(const std::string& file, bool first_field)
{
  std::vector<std::string> names;
  for (const std::string& line : text_lines(read_file(flows_dir + "/" + file))) {
    if (line.empty() || line[0] == '#') continue;
    std::string name = trim(first_field ? line.substr(0, line.find('|')) : line);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::vector<flow_case> flow_cases()
{
  std::vector<flow_case> cases;
  for (const std::string& f : table_names("flows.txt", true))
    for (const std::string& d : table_names("designs.txt", false)) cases.push_back(flow_case{f, d});
  return cases;
}

void PrintTo(const flow_case& c, std::ostream* os) { *os << c.flow << " " << c.design; }

class Flows : public ::testing::TestWithParam<flow_case>
{
};

TEST_P(Flows, KrevinReadsTheFileAndBehavesAsIt)
{
  if (run_command("command -v yosys && command -v berkeley-abc").exit_code)
    GTEST_SKIP() << "yosys or berkeley-abc is missing";
  const flow_case& c = GetParam();
  scratch_dir dir("flow_" + c.flow + "_" + c.design);
  run_result r = run_command("sh " + shell_quote(flows_dir + "/flow_check.sh") + " " + shell_quote(KREVIN_BIN) + " " +
                             c.design + " " + c.flow + " " + shell_quote(dir.path + "/work"));
  EXPECT_EQ(0, r.exit_code) << r.out << r.err;
  EXPECT_EQ(c.design + " " + c.flow + ": equivalent\n", r.out) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Flows, Flows, ::testing::ValuesIn(flow_cases()),
                         [](const ::testing::TestParamInfo<flow_case>& i) {
                           return i.param.flow + "_" + i.param.design;
                         });

}  // namespace
