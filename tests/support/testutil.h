// Helpers for tests that run the program or read and write files.
#ifndef KREVIN_TESTUTIL_H
#define KREVIN_TESTUTIL_H

#include <gtest/gtest.h>

#include <set>

#include <map>
#include <string>
#include <vector>

#include "base/process.h"

// Expects statement to end the run with a fatal error of the given exit code,
// having written to the standard error stream a text that the regular
// expression matches (in part, as a death test's would).
#define EXPECT_FATAL(statement, exit_code, pattern)                                          \
  do {                                                                                       \
    int fatal_code = -1;                                                                     \
    ::testing::internal::CaptureStderr();                                                    \
    try {                                                                                    \
      statement;                                                                             \
    } catch (const fatal_error& e) {                                                         \
      fatal_code = e.code;                                                                   \
    }                                                                                        \
    const std::string fatal_text = ::testing::internal::GetCapturedStderr();                 \
    EXPECT_EQ(fatal_code, exit_code) << #statement;                                          \
    EXPECT_TRUE(::testing::internal::RE::PartialMatch(fatal_text, ::testing::internal::RE(pattern))) \
        << #statement << " wrote:\n" << fatal_text;                                          \
  } while (0)

struct run_result
{
  int exit_code;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a shell command (sh -c) in dir, with DISPLAY unset, capturing both streams.
run_result run_command(const std::string& command, const std::string& dir = ".");

// Runs the krevin binary with the given arguments in dir.
run_result run_krevin(const std::vector<std::string>& args, const std::string& dir);

// A new empty directory under the system's temporary directory.
std::string make_temp_dir(const std::string& tag);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);
// The names of the entries of dir ("." and ".." left out); none when it cannot be read.
std::set<std::string> files_in(const std::string& dir);
// The names of the .blif files of dir without their extension, in order.
std::vector<std::string> blif_bases_in(const std::string& dir);

// A chain of 150,000 XOR gates over 20 inputs (about 7 MB of BLIF; its
// targets take tens of megabytes, written in a fraction of a second).
std::string xor_chain_model();

// The fixture files tests/fixtures/NAME.blif.
std::string fixture_path(const std::string& name);

bool starts_with(const std::string& s, const std::string& prefix);
bool ends_with(const std::string& s, const std::string& suffix);

// err without the reader's warnings about the shape of cover rows (random
// models write rows in every shape the reader takes).
std::string without_row_warnings(const std::string& err);

// s without its leading and trailing blanks.
std::string trim(const std::string& s);

// Splits text at line ends (the last line end closes the last line).
std::vector<std::string> text_lines(const std::string& text);

// "a, b, c" (or with "," alone between names), each name without its blanks.
std::vector<std::string> split_names(const std::string& s);

// Single-quoted for sh.
std::string shell_quote(const std::string& s);

// One run of the program on one model, and the target file it wrote.
struct generated
{
  run_result run;
  std::string text;  // base + extension, "" when not written
};

// Writes base.blif (base may start with a directory) into a new temporary
// directory, runs the program there on base with the options, and reads
// base + extension back.
generated generate_target(const std::string& base, const std::string& blif, const std::vector<std::string>& options,
                          const std::string& extension);

// Models the formula targets' tests share: two registers (reset to 1 and 0),
// inputs given out of order, two outputs and a local; one function whose
// cover differs at each level.
extern const char* const full_blif;
extern const char* const levels_blif;

// The renamings a written file lists at its head, one line each:
// "<comment> a[3] is written a_3_" (the module's line reads
// "<comment> module my-fsm is written my_fsm" and is under "module ").
std::map<std::string, std::string> head_renamings(const std::string& text, const std::string& comment);

// text after the renamings at its head and the empty line that ends them.
std::string after_head_renamings(const std::string& text, const std::string& comment);

// name as renamed spells it.
std::string spelled_as(const std::map<std::string, std::string>& renamed, const std::string& name);

#endif
