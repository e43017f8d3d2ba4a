#include "testutil.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string shell_quote(const std::string& s)
{
  std::string r = "'";
  for (char c : s) {
    if (c == '\'') r += "'\\''";
    else r += c;
  }
  return r + "'";
}

std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool file_exists(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string make_temp_dir(const std::string& tag)
{
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/krevin-" + tag + "-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  char* d = mkdtemp(buf.data());
  return d ? std::string(d) : std::string();
}

run_result run_command(const std::string& command, const std::string& dir)
{
  std::string tmp = make_temp_dir("run");
  std::string out_path = tmp + "/out", err_path = tmp + "/err";
  std::string full = "cd " + shell_quote(dir) + " && env -u DISPLAY sh -c " + shell_quote(command) + " >" +
                     shell_quote(out_path) + " 2>" + shell_quote(err_path) + " </dev/null";
  int status = std::system(full.c_str());
  run_result r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  ::rmdir(tmp.c_str());
  return r;
}

run_result run_krevin(const std::vector<std::string>& args, const std::string& dir)
{
  std::string cmd = shell_quote(KREVIN_BIN);
  for (const std::string& a : args) cmd += " " + shell_quote(a);
  return run_command(cmd, dir);
}
