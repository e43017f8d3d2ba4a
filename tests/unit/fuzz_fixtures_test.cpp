// Replays the inputs kept from fuzzing (tests/fixtures/fuzz/) through the
// whole run with every target at every level: each ends with one of the
// program's exit codes and without a sanitizer report.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace {

const std::string fuzz_fixtures = std::string(KREVIN_FIXTURES) + "/fuzz";

struct replay_case
{
  std::string file;
  std::string level;
};

void PrintTo(const replay_case& c, std::ostream* os) { *os << c.file << " " << c.level; }

// Directory order is not fixed, so the names are sorted to give the same case list on each run. A
// directory that cannot be opened yields no cases, which HoldsInputs turns into a failure. Two
// inputs make six cases, one per file and level.
std::vector<replay_case> replay_cases()
{
  std::vector<std::string> files;
  if (DIR* d = opendir(fuzz_fixtures.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      // The length is tested first because size() - 5 would wrap around for a shorter name. It
      // also leaves out a file called just ".blif".
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".blif") == 0) files.push_back(n);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  std::vector<replay_case> cases;
  for (const std::string& f : files)
    for (const char* level : {"-O0", "-O1", "-O2"}) cases.push_back({f, level});
  return cases;
}

std::string case_name(const ::testing::TestParamInfo<replay_case>& info)
{
  // GoogleTest takes only letters, digits and underscores here and wants each name once.
  // "a-b.blif" at "-O1" becomes "a_b_blif_O1".
  std::string n = info.param.file + "_" + info.param.level.substr(1);
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

class FuzzFixtures : public ::testing::TestWithParam<replay_case>
{
};

TEST(FuzzFixturesDirectory, HoldsInputs) { EXPECT_FALSE(replay_cases().empty()) << fuzz_fixtures; }

TEST_P(FuzzFixtures, RunEndsWithAnExitCodeOfTheProgram)
{
  const replay_case& c = GetParam();
  std::string dir = make_temp_dir("fuzzfix");
  ASSERT_FALSE(dir.empty());
  // The copy has a fixed name, so the base name "m" on the command line fits every input, whatever
  // its own file name holds.
  write_file(dir + "/m.blif", read_file(fuzz_fixtures + "/" + c.file));
  run_result r = run_krevin({"m", "-awaited", "-bac", "-lustre", "-esterel", "-mi", "-c", "-cs", "-vhdl",
                             "-systemc", "-doc", "-latex", c.level},
                            dir);
  EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1 || r.exit_code == 2) << r.exit_code;
  EXPECT_EQ(std::string::npos, r.err.find("Sanitizer")) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("runtime error")) << r.err;
  run_command("rm -rf " + shell_quote(dir));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzFixtures, ::testing::ValuesIn(replay_cases()), case_name);

}  // namespace
