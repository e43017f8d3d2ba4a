// Helpers for tests that run the program or read and write files.
#ifndef KREVIN_TESTUTIL_H
#define KREVIN_TESTUTIL_H

#include <string>
#include <vector>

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

// Single-quoted for sh.
std::string shell_quote(const std::string& s);

#endif
