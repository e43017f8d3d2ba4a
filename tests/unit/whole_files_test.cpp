// Every file a run writes is there whole or not at all: a run that fails,
// is stopped or is killed leaves each file either as the run wrote it in full
// or as it was before, never a part of it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "tests/support/testutil.h"

namespace {

const std::vector<std::string> targets = {".lus", ".strl", ".mi", ".c", ".cs", ".vhd"};
const std::vector<std::string> target_options = {"-lustre", "-esterel", "-mi", "-c", "-cs", "-vhdl"};

const std::string& model_text()
{
  static const std::string text = xor_chain_model();  // long enough to be caught in the middle
  return text;
}

std::string model_dir(const std::string& tag)
{
  std::string dir = make_temp_dir(tag);
  write_file(dir + "/m.blif", model_text());
  return dir;
}

// The files of every target as a run in a fresh directory writes them.
const std::map<std::string, std::string>& fresh_files()
{
  static const std::map<std::string, std::string> files = [] {
    std::string dir = model_dir("whole_fresh");
    std::vector<std::string> args = {"m"};
    args.insert(args.end(), target_options.begin(), target_options.end());
    run_result r = run_krevin(args, dir);
    EXPECT_EQ(0, r.exit_code) << r.err;
    std::map<std::string, std::string> f;
    for (const std::string& t : targets) f[t] = read_file(dir + "/m" + t);
    f[".h"] = read_file(dir + "/m.h");
    run_command("rm -rf " + shell_quote(dir));
    return f;
  }();
  return files;
}

// Names in dir that begin with a dot: the temporary files of a run.
std::set<std::string> hidden_files(const std::string& dir)
{
  std::set<std::string> names;
  for (const std::string& n : files_in(dir))
    if (n[0] == '.') names.insert(n);
  return names;
}

// Starts the program on m with every target of the table, in dir, its
// streams sent to /dev/null, with the signals in their default state and the
// given limit on the size of a file.
pid_t start_run(const std::string& dir, rlim_t file_size_limit = RLIM_INFINITY, const std::string& level = "-O0")
{
  std::vector<std::string> args = {KREVIN_BIN, "m", level};
  args.insert(args.end(), target_options.begin(), target_options.end());
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(126);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXCPU, SIGXFSZ}) signal(s, SIG_DFL);
  const rlimit no_core = {0, 0}, size = {file_size_limit, file_size_limit};
  setrlimit(RLIMIT_CORE, &no_core);
  setrlimit(RLIMIT_FSIZE, &size);
  unsetenv("DISPLAY");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

int wait_for(pid_t pid)
{
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Old text in every target file, as a previous run of another model would
// have left it.
std::map<std::string, std::string> write_old_files(const std::string& dir)
{
  std::map<std::string, std::string> old;
  for (const std::string& t : targets) write_file(dir + "/m" + t, old[t] = "old text of m" + t + "\n");
  return old;
}

// Each target file as the run wrote it in full, or as it was before.
void expect_whole_or_old(const std::string& dir, const std::map<std::string, std::string>& old, const std::string& what)
{
  for (const std::string& t : targets) {
    const std::string now = read_file(dir + "/m" + t);
    EXPECT_TRUE(now == old.at(t) || now == fresh_files().at(t)) << what << ": m" << t << " holds " << now.size()
                                                                << " bytes";
  }
}

// The target whose temporary file is name (".m.lus.AbC123" is m.lus's).
std::string target_of(const std::string& temporary) { return temporary.substr(1, temporary.size() - 8); }

// Stops a run with the signal while it writes one of its files, once a part
// of that file is written: the name of the target it was writing, "" when
// the run ended first.
std::string stop_while_writing(const std::string& dir, pid_t pid, int signal_number)
{
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < give_up) {
    for (const std::string& name : hidden_files(dir)) {
      struct stat st;
      if (stat((dir + "/" + name).c_str(), &st) == 0 && st.st_size > 0 && target_of(name) != "m.log") {
        kill(pid, signal_number);
        return target_of(name);
      }
    }
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) return "";
  }
  return "";
}

struct stop_case
{
  const char* name;
  int signal_number;
};

class WholeFilesStopped : public ::testing::TestWithParam<stop_case>
{
};

// A run stopped in the middle of a file leaves that file as it was, and the
// signal takes the temporary file with it (the log's too); a run killed
// outright (SIGKILL, which no program can catch) may leave its temporary,
// never a part of the file under its own name.
TEST_P(WholeFilesStopped, LeaveThePreviousFileAsItWas)
{
  fresh_files();
  const int signal_number = GetParam().signal_number;
  std::string writing;
  std::string dir;
  for (int attempt = 0; attempt < 5 && writing.empty(); attempt++) {
    run_command("rm -rf " + shell_quote(dir));
    dir = model_dir("whole_stopped");
    const std::map<std::string, std::string> old = write_old_files(dir);
    const pid_t pid = start_run(dir);
    writing = stop_while_writing(dir, pid, signal_number);
    const int status = wait_for(pid);
    if (writing.empty()) continue;  // the run was faster than the look
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "status " << status;
    expect_whole_or_old(dir, old, GetParam().name);
    const std::string file = dir + "/" + writing;
    if (old.count(writing.substr(1))) EXPECT_EQ(old.at(writing.substr(1)), read_file(file)) << writing;
    if (signal_number != SIGKILL) EXPECT_EQ(std::set<std::string>(), hidden_files(dir));
  }
  EXPECT_FALSE(writing.empty()) << "no run was caught writing";
  run_command("rm -rf " + shell_quote(dir));
}

INSTANTIATE_TEST_SUITE_P(Signals, WholeFilesStopped,
                         ::testing::Values(stop_case{"SIGINT", SIGINT}, stop_case{"SIGTERM", SIGTERM},
                                           stop_case{"SIGHUP", SIGHUP}, stop_case{"SIGQUIT", SIGQUIT},
                                           stop_case{"SIGPIPE", SIGPIPE}, stop_case{"SIGXCPU", SIGXCPU},
                                           stop_case{"SIGKILL", SIGKILL}),
                         [](const ::testing::TestParamInfo<stop_case>& info) { return std::string(info.param.name); });

// A chain of three-input ORs, whose covers differ between levels 0
// (disjoint paths) and 2 (primes).
std::string or_chain_model()
{
  std::string model = ".model big\n.inputs";
  for (int i = 0; i < 20; i++) model += " i" + std::to_string(i);
  model += "\n.outputs g59999\n";
  for (int k = 0; k < 60000; k++) {
    auto signal = [&](int back) { return k >= back ? "g" + std::to_string(k - back) : "i" + std::to_string(back % 20); };
    model += ".names " + signal(1 + k % 5) + " " + signal(7 + k % 11) + " " + signal(19 + k % 3) + " g" +
             std::to_string(k) + "\n1-- 1\n-1- 1\n--1 1\n";
  }
  return model + ".end\n";
}

// Two runs at once on the same base name, at two levels, each put whole
// files in place: every file is one run's or the other's.
TEST(WholeFiles, TwoRunsAtOnceLeaveWholeFiles)
{
  std::map<std::string, std::string> by_level[2];
  const char* const levels[2] = {"-O0", "-O2"};
  for (int l = 0; l < 2; l++) {
    std::string dir = make_temp_dir("whole_level");
    write_file(dir + "/m.blif", or_chain_model());
    const int status = wait_for(start_run(dir, RLIM_INFINITY, levels[l]));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const std::string& t : targets) by_level[l][t] = read_file(dir + "/m" + t);
    run_command("rm -rf " + shell_quote(dir));
  }
  ASSERT_NE(by_level[0].at(".lus"), by_level[1].at(".lus"));
  for (int round = 0; round < 3; round++) {
    std::string dir = make_temp_dir("whole_twice");
    write_file(dir + "/m.blif", or_chain_model());
    write_old_files(dir);
    const pid_t first = start_run(dir, RLIM_INFINITY, levels[0]), second = start_run(dir, RLIM_INFINITY, levels[1]);
    const int a = wait_for(first), b = wait_for(second);
    EXPECT_TRUE(WIFEXITED(a) && WEXITSTATUS(a) == 0) << a;
    EXPECT_TRUE(WIFEXITED(b) && WEXITSTATUS(b) == 0) << b;
    for (const std::string& t : targets) {
      const std::string now = read_file(dir + "/m" + t);
      EXPECT_TRUE(now == by_level[0].at(t) || now == by_level[1].at(t)) << "m" << t << ": " << now.size() << " bytes";
    }
    EXPECT_EQ(std::set<std::string>(), hidden_files(dir));
    run_command("rm -rf " + shell_quote(dir));
  }
}

// A file that grows past the size limit of the process (ulimit -f) is a
// write error: its target is reported, the previous file stays, the run
// goes on with the next target and ends with code 1.
TEST(WholeFiles, FileSizeLimitIsAWriteError)
{
  const std::map<std::string, std::string>& fresh = fresh_files();
  // Room for the LUSTRE, MIRAL and C files, not for the ESTEREL, C# and VHDL ones.
  const size_t limit = 10500000;
  ASSERT_LT(fresh.at(".c").size(), limit);
  ASSERT_GT(fresh.at(".cs").size(), limit);
  std::string dir = model_dir("whole_fsize");
  const std::map<std::string, std::string> old = write_old_files(dir);
  const int status = wait_for(start_run(dir, limit));
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(1, WEXITSTATUS(status));
  for (const std::string& t : targets) {
    const bool fits = fresh.at(t).size() < limit;
    EXPECT_EQ(fits ? fresh.at(t) : old.at(t), read_file(dir + "/m" + t)) << t;
  }
  EXPECT_EQ(std::set<std::string>(), hidden_files(dir));
  run_command("rm -rf " + shell_quote(dir));
}

// A file system that fills up: the target that does not fit is reported,
// the previous file stays and no temporary is left; what was written before
// is whole. Needs a mount namespace of its own (root); skipped otherwise.
TEST(WholeFiles, FullFileSystemIsAWriteError)
{
  if (run_command("unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs /mnt'").exit_code != 0)
    GTEST_SKIP() << "no mount namespace for a small file system";
  const std::map<std::string, std::string>& fresh = fresh_files();
  std::string dir = make_temp_dir("whole_full"), out = dir + "/out";
  write_file(dir + "/m.blif", model_text());
  // 24 MiB: the model and the LUSTRE file fit, the ESTEREL file does not.
  ASSERT_LT(model_text().size() + fresh.at(".lus").size(), size_t(24) << 20);
  ASSERT_GT(model_text().size() + fresh.at(".lus").size() + fresh.at(".strl").size(), size_t(24) << 20);
  const std::string script = "mkdir fs out && mount -t tmpfs -o size=24m tmpfs fs && cp m.blif fs/ && "
                             "printf 'old\\n' >fs/m.strl && cd fs && { " + shell_quote(KREVIN_BIN) +
                             " m -lustre -esterel 2>../err; echo $? >../code; ls -A >../names; "
                             "cp m.lus m.strl ../out/; }";
  ASSERT_EQ(0, run_command("unshare -m sh -c " + shell_quote(script), dir).exit_code);
  EXPECT_EQ("1\n", read_file(dir + "/code"));
  EXPECT_NE(std::string::npos, read_file(dir + "/err").find("cannot write file(s):\nm.strl\n")) << read_file(dir + "/err");
  EXPECT_EQ("m.blif\nm.log\nm.lus\nm.strl\n", read_file(dir + "/names"));
  EXPECT_EQ(fresh.at(".lus"), read_file(out + "/m.lus"));
  EXPECT_EQ("old\n", read_file(out + "/m.strl"));
  run_command("rm -rf " + shell_quote(dir));
}

// The small model of the permission cases, in a directory of its own.
std::string counter_dir(const std::string& tag)
{
  std::string dir = make_temp_dir(tag);
  write_file(dir + "/counter.blif", read_file(std::string(KREVIN_SOURCE_DIR) + "/examples/counter.blif"));
  return dir;
}

mode_t mode_of(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A new file has the permissions a plain create gives (0666 less the umask);
// a file replaced keeps its own, and a link stays a link to the new file.
TEST(WholeFiles, PermissionsAreThoseOfAPlainCreate)
{
  std::string fresh = counter_dir("whole_perm_fresh");
  ASSERT_EQ(0, run_command("umask 027 && " + shell_quote(KREVIN_BIN) + " counter -c -doc", fresh).exit_code);
  EXPECT_EQ(0640u, mode_of(fresh + "/counter.c"));
  EXPECT_EQ(0640u, mode_of(fresh + "/counter.log"));

  std::string dir = counter_dir("whole_perm_kept");
  write_file(dir + "/counter.c", "old\n");
  chmod((dir + "/counter.c").c_str(), 0604);
  std::string elsewhere = make_temp_dir("whole_perm_link") + "/doc";
  write_file(elsewhere, "old\n");
  ASSERT_EQ(0, symlink(elsewhere.c_str(), (dir + "/counter.doc").c_str()));
  ASSERT_EQ(0, run_command("umask 077 && " + shell_quote(KREVIN_BIN) + " counter -c -doc", dir).exit_code);
  EXPECT_EQ(0604u, mode_of(dir + "/counter.c"));
  EXPECT_EQ(read_file(fresh + "/counter.c"), read_file(dir + "/counter.c"));
  struct stat st;
  ASSERT_EQ(0, lstat((dir + "/counter.doc").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(fresh + "/counter.doc"), read_file(elsewhere));
  EXPECT_EQ(std::set<std::string>(), hidden_files(dir));
}

// The rights of the directory and the file hold as for a plain create: a
// file that may not be written is refused and stays as it was; in a
// directory that takes no new file, a file there that may be written is
// written in place. Run as an ordinary user (root bypasses the rights).
TEST(WholeFiles, RightsAreThoseOfAPlainCreate)
{
  std::string as_user;
  if (geteuid() == 0) {
    if (run_command("setpriv --reuid=65534 --regid=65534 --clear-groups true").exit_code != 0)
      GTEST_SKIP() << "no ordinary user to run as";
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  std::string fresh = counter_dir("whole_rights_fresh");
  ASSERT_EQ(0, run_krevin({"counter", "-c", "-doc"}, fresh).exit_code);

  std::string dir = counter_dir("whole_rights_file");
  write_file(dir + "/counter.doc", "old\n");
  chmod((dir + "/counter.doc").c_str(), 0444);
  if (geteuid() == 0) ASSERT_EQ(0, chown(dir.c_str(), 65534, 65534));
  run_result r = run_command(as_user + shell_quote(KREVIN_BIN) + " counter -c -doc", dir);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("cannot write file(s):\ncounter.doc\n")) << r.err;
  EXPECT_EQ("old\n", read_file(dir + "/counter.doc"));
  EXPECT_EQ(read_file(fresh + "/counter.c"), read_file(dir + "/counter.c"));

  std::string closed = counter_dir("whole_rights_dir");
  for (const char* f : {"counter.c", "counter.h", "counter.log"}) {
    write_file(closed + "/" + f, "old\n");
    chmod((closed + "/" + f).c_str(), 0666);
  }
  chmod(closed.c_str(), 0555);
  r = run_command(as_user + shell_quote(KREVIN_BIN) + " counter -c -doc", closed);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("cannot write file(s):\ncounter.doc\n")) << r.err;
  EXPECT_EQ(read_file(fresh + "/counter.c"), read_file(closed + "/counter.c"));
  EXPECT_EQ(read_file(fresh + "/counter.h"), read_file(closed + "/counter.h"));
  EXPECT_FALSE(file_exists(closed + "/counter.doc"));
  chmod(closed.c_str(), 0755);
}

}  // namespace
