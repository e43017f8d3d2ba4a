/*
 * Runs shell commands and the program under test from test processes and hands back their exit
 * code and output as strings. Every run goes through run_command, which captures both streams in
 * files of a temporary directory; generate_target builds on it to turn BLIF text into a target's
 * text. The directories made by make_temp_dir are listed in one object of the process, whose
 * destructor removes them at exit. The rest is text splitting, two fixed models, a large generated
 * one, and reading the renamings at the head of a written file.
 */
#include "tests/support/testutil.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string shell_quote(const std::string& s)
{
  // A quote cannot be escaped inside single quotes, so each one closes the string, adds \' and
  // opens it again: it's becomes 'it'\''s'.
  std::string r = "'";
  for (char c : s) {
    if (c == '\'') r += "'\\''";
    else r += c;
  }
  return r + "'";
}

std::string fixture_path(const std::string& name) { return std::string(KREVIN_FIXTURES) + "/" + name + ".blif"; }

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool ends_with(const std::string& s, const std::string& suffix)
{
  // The size test comes first because the subtraction would wrap around for a suffix longer than
  // s, and compare would throw.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> text_lines(const std::string& text)
{
  // Empty lines are kept: "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a" and empty
  // text gives no lines.
  std::vector<std::string> lines;
  std::string::size_type start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string trim(const std::string& s)
{
  // Strips spaces alone; tabs and line ends stay.
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::vector<std::string> split_names(const std::string& s)
{
  std::vector<std::string> names;
  std::string current;
  for (char c : s) {
    if (c == ',') {
      // Empty pieces are dropped, so "a, ,b," gives a and b.
      if (!trim(current).empty()) names.push_back(trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!trim(current).empty()) names.push_back(trim(current));
  return names;
}

std::string read_file(const std::string& path)
{
  // A file that cannot be opened reads as "", the same as an empty one; callers that must tell
  // them apart need file_exists.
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

namespace {

// The directories a test process made, removed when it ends: a suite run makes
// hundreds. KREVIN_KEEP_TEST_DIRS keeps them for a look after a failure. Only
// the process that made them removes them: a death test's child ends through
// exit() too, while its parent still uses them.
struct temp_dirs
{
  pid_t owner = getpid();
  std::vector<std::string> paths;

  ~temp_dirs()
  {
    const char* keep = std::getenv("KREVIN_KEEP_TEST_DIRS");
    if (getpid() != owner || (keep && *keep)) return;
    for (const std::string& p : paths) remove_tree(p);
  }

  // Some tests take away the rights on their directory. Links are never
  // followed: a test may link to a file outside (even a device).
  static void remove_tree(const std::string& path)
  {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The rights come back before the walk, since a directory that cannot be read cannot be
    // listed. Inside the loop each subdirectory gets its rights when visited, before the increment
    // descends into it.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_symlink(ec) && it->is_directory(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path, ec);
  }
};

// Destroyed on a normal exit; a process ended by a signal leaves its directories behind.
temp_dirs made_dirs;

}  // namespace

std::string make_temp_dir(const std::string& tag)
{
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/krevin-" + tag + "-XXXXXX";
  // mkdtemp overwrites the XXXXXX in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  char* d = mkdtemp(buf.data());
  if (!d) return std::string();
  made_dirs.paths.push_back(d);
  return d;
}

run_result run_command(const std::string& command, const std::string& dir)
{
  std::string tmp = make_temp_dir("run");
  std::string out_path = tmp + "/out", err_path = tmp + "/err";
  // The command is quoted for the shell that system() starts, so the inner sh receives it
  // unchanged. The redirections belong to env, not to cd: when dir cannot be entered, the result
  // has a non-zero code and both texts empty. Input from /dev/null gives a command that reads an
  // immediate end of file instead of a wait.
  std::string full = "cd " + shell_quote(dir) + " && env -u DISPLAY sh -c " + shell_quote(command) + " >" +
                     shell_quote(out_path) + " 2>" + shell_quote(err_path) + " </dev/null";
  int status = std::system(full.c_str());
  run_result r;
  // -1 means that the shell did not exit normally.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  // rmdir needs an empty directory, so both files go first. The path stays listed in made_dirs,
  // where the later removal ignores that it is gone.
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

generated generate_target(const std::string& base, const std::string& blif, const std::vector<std::string>& options,
                          const std::string& extension)
{
  std::string dir = make_temp_dir("target");
  // write_file creates no directories, so for base "sub/m" the directory "sub" has to exist first.
  if (base.find('/') != std::string::npos) run_command("mkdir -p " + shell_quote(base.substr(0, base.rfind('/'))), dir);
  write_file(dir + "/" + base + ".blif", blif);
  std::vector<std::string> args{base};
  args.insert(args.end(), options.begin(), options.end());
  generated g;
  g.run = run_krevin(args, dir);
  g.text = read_file(dir + "/" + base + extension);
  return g;
}

// In formulas: t = a and r, x = t or b, y = not s, rn = a and not s, sn = r. So s follows r one
// step later, and y is 1 after a reset.
const char* const full_blif =
    ".model full\n.inputs b a\n.outputs y x\n.latch rn r 1\n.latch sn s 0\n"
    ".names a r t\n11 1\n.names t b x\n1- 1\n-1 1\n.names s y\n0 1\n"
    ".names a s rn\n10 1\n.names r sn\n1 1\n.end\n";

// The rows overlap: o is 0 just when b is 0 and a differs from c.
const char* const levels_blif = ".model lv\n.inputs a b c\n.outputs o\n.names a b c o\n11- 1\n-11 1\n1-1 1\n0-0 1\n.end\n";

std::map<std::string, std::string> head_renamings(const std::string& text, const std::string& comment)
{
  std::map<std::string, std::string> renamed;
  const std::string open = comment + " ", middle = " is written ";
  size_t at = 0;
  while (text.compare(at, open.size(), open) == 0) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at + open.size(), end - at - open.size());
    size_t m = line.rfind(middle);
    if (m == std::string::npos) break;
    std::string name = line.substr(0, m);
    // The module's line is stored under a fixed key, so a caller can look it up without knowing
    // the name. A signal called "module" has no blank after it and keeps its own key.
    if (name.compare(0, 7, "module ") == 0 && name.size() > 7) name = "module ";
    renamed[name] = line.substr(m + middle.size());
    at = end + 1;
  }
  return renamed;
}

std::string spelled_as(const std::map<std::string, std::string>& renamed, const std::string& name)
{
  auto r = renamed.find(name);
  return r == renamed.end() ? name : r->second;
}

std::string after_head_renamings(const std::string& text, const std::string& comment)
{
  const std::string open = comment + " ";
  size_t at = 0;
  while (text.compare(at, open.size(), open) == 0 && text.find('\n', at) != std::string::npos) at = text.find('\n', at) + 1;
  // The empty line is skipped only after at least one head line; text without a head comes back
  // unchanged.
  if (at > 0 && text.compare(at, 1, "\n") == 0) at++;
  return text.substr(at);
}

std::string without_row_warnings(const std::string& err)
{
  // Each kept line gets a line end, and an empty result means that nothing but row warnings was
  // written.
  std::string kept;
  for (const std::string& line : text_lines(err))
    if (!(starts_with(line, "WARNING: ") && line.find(": cover rows ") != std::string::npos)) kept += line + "\n";
  return kept;
}

std::set<std::string> files_in(const std::string& dir)
{
  // The set sorts the names, as readdir gives them in no fixed order; blif_bases_in relies on this
  // for its own order.
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.insert(n);
    }
    closedir(d);
  }
  return names;
}

std::vector<std::string> blif_bases_in(const std::string& dir)
{
  std::vector<std::string> bases;
  for (const std::string& n : files_in(dir))
    if (n.size() > 5 && n.compare(n.size() - 5, 5, ".blif") == 0) bases.push_back(n.substr(0, n.size() - 5));
  return bases;
}

std::string xor_chain_model()
{
  std::string model = ".model big\n.inputs";
  for (int i = 0; i < 20; i++) model += " i" + std::to_string(i);
  model += "\n.outputs g149999\n";
  for (int k = 0; k < 150000; k++) {
    // Gives the gate that many places back, or an input while the chain is still too short. Gate 0
    // reads i1 and i9; gate 100 reads g97 (1 + 100 % 7 = 3 back) and g82 (9 + 100 % 13 = 18 back).
    // The distances 1 to 7 and 9 to 21 do not meet, so a gate does not XOR a signal with itself.
    auto signal = [&](int back) { return k >= back ? "g" + std::to_string(k - back) : "i" + std::to_string(back % 20); };
    model += ".names " + signal(1 + k % 7) + " " + signal(9 + k % 13) + " g" + std::to_string(k) + "\n10 1\n01 1\n";
  }
  return model + ".end\n";
}
