// Generated files as the writers' streams leave them: every byte in order,
// nothing of what the file held before, and the file replaced only once whole.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "driver/output_file.h"
#include "tests/support/testutil.h"

namespace {

// Pieces written one after the other (a negative size: a flush of the
// stream there), over a file that held old before, or over no file.
struct pieces_case
{
  const char* what;
  std::vector<long> sizes;
};

class OutputFilePieces : public ::testing::TestWithParam<pieces_case>
{
};

TEST_P(OutputFilePieces, HoldExactlyWhatWasWritten)
{
  const std::string dir = make_temp_dir("output_file");
  for (const std::string& old : {std::string(), std::string(500000, 'o'), std::string("o")}) {
    const std::string name = dir + "/f";
    if (old.empty())
      std::remove(name.c_str());
    else
      write_file(name, old);
    std::string expected;
    output_file f;
    f.open(name);
    ASSERT_TRUE(f.is_open());
    char next = 'a';
    for (long size : GetParam().sizes) {
      if (size < 0) {
        f.stream().flush();
        continue;
      }
      std::string piece;
      for (long i = 0; i < size; i++) piece += next = next == 'z' ? 'a' : static_cast<char>(next + 1);
      if (size == 1)
        f.stream().put(piece[0]);
      else
        f.stream() << piece;
      expected += piece;
    }
    EXPECT_TRUE(f.close());
    EXPECT_EQ(expected, read_file(name)) << GetParam().what << " over " << old.size() << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, OutputFilePieces,
    ::testing::Values(pieces_case{"nothing", {}}, pieces_case{"small pieces", {1, 7, 100, 1, 3000}},
                      pieces_case{"just one buffer", {65536}}, pieces_case{"a buffer and a byte", {65536, 1}},
                      pieces_case{"large pieces", {70000, 200000, 131072, 5}},
                      pieces_case{"bytes across a boundary", {65535, 1, 1, 1}},
                      pieces_case{"flushes between", {100, -1, 70000, -1, 1, 65536, -1, 140000}},
                      pieces_case{"a flush then whole buffers", {10, -1, 65536, 65536, 65536, 3}}),
    [](const ::testing::TestParamInfo<pieces_case>& info) {
      std::string n;
      for (const char* c = info.param.what; *c; c++) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return n;
    });

// A file that cannot be opened fails its stream and its close.
TEST(OutputFile, UnopenedFileFails)
{
  output_file f;
  f.open(make_temp_dir("output_file_dir"));  // a directory
  EXPECT_FALSE(f.is_open());
  f.stream() << "lost";
  EXPECT_TRUE(f.stream().fail());
  EXPECT_FALSE(f.close());
}

// Until it is closed the file keeps its previous text (or stays absent); a
// file abandoned, or never closed, leaves it so and no temporary file beside
// it.
TEST(OutputFile, FileIsReplacedOnlyWhenClosed)
{
  const std::string dir = make_temp_dir("output_file_whole");
  const std::string name = dir + "/f", absent = dir + "/g";
  write_file(name, "old\n");
  auto entries = [&] { return run_command("ls -A", dir).out; };
  {
    output_file f, g;
    f.open(name);
    g.open(absent);
    f.stream() << std::string(200000, 'n');
    g.stream() << "new\n";
    f.stream().flush();
    EXPECT_EQ("old\n", read_file(name));
    EXPECT_FALSE(file_exists(absent));
    f.abandon();
  }
  EXPECT_EQ("old\n", read_file(name));
  EXPECT_EQ("f\n", entries());
  output_file f;
  f.open(name);
  f.stream() << "new\n";
  EXPECT_TRUE(f.close());
  EXPECT_EQ("new\n", read_file(name));
  EXPECT_EQ("f\n", entries());
}

}  // namespace
