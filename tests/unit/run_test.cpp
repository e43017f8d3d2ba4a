// The run as the user sees it: files opened and written, messages, exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/support/testutil.h"

namespace {

// Starts the krevin program in fresh directories and checks what a user can observe: exit code,
// error stream, log and the exact set of files left behind. The bundled counter example is read
// once at start-up and serves as the input of most tests; the failure table brings its own short
// texts instead. A test writes its input with model_dir, sometimes plants an obstacle such as a
// directory in place of an output, runs the program and compares the listing from files_in.
// Directory sets are compared whole, so an unexpected extra file fails a test just as a missing
// one does.
const std::string counter_blif = read_file(std::string(KREVIN_SOURCE_DIR) + "/examples/counter.blif");

// A fresh directory holding name.blif with the given text.
std::string model_dir(const std::string& tag, const std::string& text, const std::string& name = "counter")
{
  // The default name matches the "counter" argument that the tests pass. The suffix is added here
  // because the program adds it to its argument too.
  std::string dir = make_temp_dir(tag);
  write_file(dir + "/" + name + ".blif", text);
  return dir;
}


// Guards the tests below: with an empty example text they would fail for reasons that have nothing
// to do with what they check.
TEST(Run, ExampleIsBundled) { ASSERT_FALSE(counter_blif.empty()); }

TEST(Run, NoOptionReadsAndSortsAndWritesOnlyTheLog)
{
  std::string dir = model_dir("run", counter_blif);
  run_result r = run_krevin({"counter"}, dir);
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("parsing terminated ...\n"
            "no target option given: only the log counter.log is written (krevin -h lists the targets)\n",
            r.err);
  EXPECT_EQ((std::set<std::string>{"counter.blif", "counter.log"}), files_in(dir));
  // The log exists but has no content, because the scanner met no character in the example that it
  // had to copy there.
  EXPECT_EQ("", read_file(dir + "/counter.log"));
}

struct option_case
{
  const char* option;
  std::vector<std::string> files;  // created besides the input and the log
  const char* err_line;            // a line the option adds on the error stream, or ""
};

// Empty on purpose: it only ties the parameter type to the TEST_P below.
class RunOptions : public ::testing::TestWithParam<option_case>
{
};

TEST_P(RunOptions, WritesItsFiles)
{
  const option_case& c = GetParam();
  std::string dir = model_dir("opt", counter_blif);
  run_result r = run_krevin({"counter", c.option}, dir);
  EXPECT_EQ(0, r.exit_code) << r.err;
  // Starts with the two files that every successful run leaves, so the table lists only what the
  // option itself adds.
  std::set<std::string> want = {"counter.blif", "counter.log"};
  want.insert(c.files.begin(), c.files.end());
  EXPECT_EQ(want, files_in(dir));
  // For an empty err_line, find returns 0 rather than npos, so the check passes whatever the error
  // stream holds. Only -awaited and -bac have a line to look for.
  EXPECT_NE(std::string::npos, r.err.find(std::string(c.err_line))) << r.err;
}

// An option that writes two files lists both. The -awaited option creates no file at all, so its
// message is the only trace of it.
const option_case option_cases[] = {
    {"-awaited", {}, "A REVOIR ...\n"},
    {"-bac", {"counter.ba"}, "to do !\n"},
    {"-lustre", {"counter.lus"}, ""},
    {"-esterel", {"counter.strl"}, ""},
    {"-mi", {"counter.mi"}, ""},
    {"-c", {"counter.c", "counter.h"}, ""},
    {"-cs", {"counter.cs"}, ""},
    {"-vhdl", {"counter.vhd"}, ""},
    {"-systemc", {"counter_sc.cc", "counter_sc.h"}, ""},
    {"-doc", {"counter.doc"}, ""},
    {"-latex", {"counter.tex"}, ""},
    {"-dot", {"counter.dot"}, ""},
};

INSTANTIATE_TEST_SUITE_P(Run, RunOptions, ::testing::ValuesIn(option_cases),
                         [](const ::testing::TestParamInfo<option_case>& i) {
                           // Skips the leading dash, which a test name may not contain: "-c"
                           // becomes "c".
                           return std::string(i.param.option + 1);
                         });

TEST(Run, EveryTargetAtOnce)
{
  std::string dir = model_dir("all", counter_blif);
  run_result r = run_krevin({"counter", "-awaited", "-bac", "-lustre", "-esterel", "-mi", "-c", "-cs", "-vhdl",
                             "-systemc", "-doc", "-latex", "-dot", "-O2"},
                            dir);
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ((std::set<std::string>{"counter.blif", "counter.log", "counter.ba", "counter.lus", "counter.strl",
                                   "counter.mi", "counter.c", "counter.h", "counter.cs", "counter.vhd",
                                   "counter_sc.cc", "counter_sc.h", "counter.doc", "counter.tex",
                                   "counter.dot"}),
            files_in(dir));
  // The -bac option creates its file but leaves it empty, which still counts as a successful run.
  EXPECT_EQ("", read_file(dir + "/counter.ba"));
}

// A file past 15 MB has the heap readied for a large model (a wider range of
// huge pages, large tables from the heap): the same model then gives the
// same files, whatever the file's size.
TEST(Run, LargeFileGivesTheFilesOfItsModel)
{
  const std::vector<std::string> targets = {"-bac", "-lustre", "-esterel", "-mi", "-c", "-cs", "-vhdl",
                                            "-systemc", "-doc", "-latex", "-dot", "-verilog"};
  std::string padded = counter_blif;
  const std::string comment = "# " + std::string(98, '.') + "\n";
  for (int i = 0; i < 160000; i++) padded += comment;
  std::string small_dir = model_dir("small", counter_blif), large_dir = model_dir("large", padded);
  std::vector<std::string> args = {"counter"};
  args.insert(args.end(), targets.begin(), targets.end());
  run_result small = run_krevin(args, small_dir), large = run_krevin(args, large_dir);
  EXPECT_EQ(0, large.exit_code) << large.err;
  EXPECT_EQ(small.err, large.err);
  const std::set<std::string> files = files_in(small_dir);
  EXPECT_EQ(files, files_in(large_dir));
  for (const std::string& f : files)
    if (f != "counter.blif") EXPECT_EQ(read_file(small_dir + "/" + f), read_file(large_dir + "/" + f)) << f;
  run_command("rm -rf " + shell_quote(small_dir) + " " + shell_quote(large_dir));
}

// Files already there are replaced whole: whatever they held before (longer,
// shorter, empty, or a file a link leads to), each ends as a run in a fresh
// directory writes it. (The Verilog file is written over only when krevin
// wrote it: its old text starts with the head line.)
TEST(Run, FilesThereBeforeEndAsFreshOnes)
{
  const std::vector<std::string> args = {"counter", "-bac", "-lustre", "-esterel", "-mi", "-c", "-cs", "-vhdl",
                                         "-systemc", "-doc", "-latex", "-dot", "-verilog"};
  std::string fresh = model_dir("fresh", counter_blif);
  ASSERT_EQ(0, run_krevin(args, fresh).exit_code);
  const std::set<std::string> files = files_in(fresh);
  for (const std::string old : {std::string(300000, 'x'), std::string("x\n"), std::string()}) {
    std::string dir = model_dir("again", counter_blif);
    std::string linked = make_temp_dir("linked") + "/elsewhere.c";
    const std::string head = text_lines(read_file(fresh + "/counter.v"))[0] + "\n";
    for (const std::string& f : files)
      if (f != "counter.blif" && f != "counter.c")
        write_file(dir + "/" + f, f == "counter.v" && !old.empty() ? head + old : old);
    write_file(linked, old);
    ASSERT_EQ(0, symlink(linked.c_str(), (dir + "/counter.c").c_str()));
    run_result r = run_krevin(args, dir);
    EXPECT_EQ(0, r.exit_code) << r.err;
    for (const std::string& f : files)
      EXPECT_EQ(read_file(fresh + "/" + f), read_file(dir + "/" + f)) << f << " over " << old.size() << " bytes";
    EXPECT_EQ(read_file(fresh + "/counter.c"), read_file(linked));
  }
}

// A run stopped by a signal while it writes over old files leaves each of
// them either untouched or whole: never new text followed by the old.
TEST(Run, StoppedRunLeavesNoOldTextAfterTheNew)
{
  std::string model = ".model big\n.inputs";
  for (int i = 0; i < 20; i++) model += " i" + std::to_string(i);
  model += "\n.outputs g149999\n";
  for (int k = 0; k < 150000; k++) {
    auto signal = [&](int back) { return k >= back ? "g" + std::to_string(k - back) : "i" + std::to_string(back % 20); };
    model += ".names " + signal(1 + k % 7) + " " + signal(9 + k % 13) + " g" + std::to_string(k) + "\n10 1\n01 1\n";
  }
  model += ".end\n";
  const std::vector<std::string> targets = {".lus", ".strl", ".mi", ".c", ".cs", ".vhd"};
  std::string fresh = model_dir("stop_fresh", model, "m");
  ASSERT_EQ(0, run_krevin({"m", "-lustre", "-esterel", "-mi", "-c", "-cs", "-vhdl"}, fresh).exit_code);
  std::string dir = model_dir("stop", model, "m");
  std::map<std::string, std::string> old;
  for (const std::string& t : targets)
    write_file(dir + "/m" + t, old[t] = std::string(read_file(fresh + "/m" + t).size() + 100000, 'x'));
  // Stopped once the first target has begun to reach its file.
  run_result r = run_command("(" + shell_quote(KREVIN_BIN) + " m -lustre -esterel -mi -c -cs -vhdl >/dev/null & p=$!; " +
                                 "while kill -0 $p 2>/dev/null && [ \"$(head -c 1 m.lus)\" = x ]; do :; done; " +
                                 "kill -TERM $p; wait $p; echo $?)",
                             dir);
  EXPECT_EQ("143\n", r.out) << r.err;  // ended by the signal
  for (const std::string& t : targets) {
    const std::string now = read_file(dir + "/m" + t), whole = read_file(fresh + "/m" + t);
    EXPECT_TRUE(now == old[t] || whole.compare(0, now.size(), now) == 0) << "m" + t << ": " << now.size() << " bytes";
  }
  EXPECT_TRUE(starts_with(read_file(fresh + "/m.lus"), read_file(dir + "/m.lus")));
  run_command("rm -rf " + shell_quote(dir) + " " + shell_quote(fresh));
}

// Files that cannot be created are reported together at the end, in the
// order in which the targets were attempted; later targets still run.
TEST(Run, TargetsAreWrittenInTableOrder)
{
  std::string dir = model_dir("order", counter_blif);
  // A directory under the output's name makes opening it for writing fail, and does so for root as
  // well, which permission bits would not.
  for (const char* blocked : {"counter.c", "counter.h", "counter.doc", "counter.tex"})
    ASSERT_EQ(0, mkdir((dir + "/" + blocked).c_str(), 0755));
  // The options are given in the reverse of the expected order: -latex, -doc, -c are reported as
  // c, h, doc, tex. This shows that the order does not come from the command line.
  run_result r = run_krevin({"counter", "-latex", "-doc", "-c"}, dir);
  EXPECT_EQ(1, r.exit_code);
  // One search string spans the heading and all four names, so they must stand together in a
  // single report. That counter.h appears also shows that the failure of counter.c did not end its
  // target early.
  EXPECT_NE(std::string::npos,
            r.err.find("cannot write file(s):\ncounter.c\ncounter.h\ncounter.doc\ncounter.tex\n"))
      << r.err;
}

TEST(Run, FileThatCannotBeCreatedCostsOnlyItsTarget)
{
  // The reference run, without the blocked target. Its files are what the other two targets must
  // still write below.
  std::string alone = model_dir("alone", counter_blif);
  ASSERT_EQ(0, run_krevin({"counter", "-esterel", "-doc"}, alone).exit_code);

  std::string dir = model_dir("blocked", counter_blif);
  ASSERT_EQ(0, mkdir((dir + "/counter.lus").c_str(), 0755));
  run_result r = run_krevin({"counter", "-lustre", "-esterel", "-doc"}, dir);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("cannot write file(s):\ncounter.lus\n")) << r.err;
  // Compared with the reference rather than just for presence, so that a failed target cannot cut
  // short or alter the files written after it.
  EXPECT_EQ(read_file(alone + "/counter.strl"), read_file(dir + "/counter.strl"));
  EXPECT_EQ(read_file(alone + "/counter.doc"), read_file(dir + "/counter.doc"));
}

TEST(Run, WriteErrorIsReported)
{
  // On Linux this device opens normally and fails each write as if the disk were full. Systems
  // without it skip the test.
  if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::string dir = model_dir("full", counter_blif);
  // Through the link, counter.doc can be opened and the error comes only with the writing. That is
  // a different path from the blocked directories above, yet it must end in the same report.
  ASSERT_EQ(0, symlink("/dev/full", (dir + "/counter.doc").c_str()));
  run_result r = run_krevin({"counter", "-doc", "-latex"}, dir);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("cannot write file(s):\ncounter.doc\n")) << r.err;
  // The later target still gets its file after the write error.
  EXPECT_FALSE(read_file(dir + "/counter.tex").empty());
}

TEST(Run, VhdlIsAlwaysWrittenAtLevelOne)
{
  // Two directories, because both runs write the same file name. The level stands after -vhdl in
  // one run and before it in the other, so its position does not matter either.
  std::string d0 = model_dir("vhdl0", counter_blif), d2 = model_dir("vhdl2", counter_blif);
  ASSERT_EQ(0, run_krevin({"counter", "-vhdl", "-O0"}, d0).exit_code);
  ASSERT_EQ(0, run_krevin({"counter", "-O2", "-vhdl"}, d2).exit_code);
  std::string v0 = read_file(d0 + "/counter.vhd");
  // Without this check, two missing or empty files would count as equal below.
  EXPECT_NE(std::string::npos, v0.find("std_logic"));
  EXPECT_EQ(v0, read_file(d2 + "/counter.vhd"));
}

TEST(Run, MissingInputIsReportedAfterTheLogIsCreated)
{
  std::string dir = make_temp_dir("missing");
  // The argument is a base name even when it already ends in .blif: the input becomes
  // counter.blif.blif and the log counter.blif.log.
  run_result r = run_krevin({"counter.blif", "-c"}, dir);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("file counter.blif.blif not found\n", r.err);
  EXPECT_EQ((std::set<std::string>{"counter.blif.log"}), files_in(dir));
}

TEST(Run, UnknownOptionCreatesNothing)
{
  std::string dir = model_dir("unknown", counter_blif);
  // The unknown option follows a valid one, so the whole command line has to be checked before the
  // first file is created, the log included.
  run_result r = run_krevin({"counter", "-c", "-x"}, dir);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ((std::set<std::string>{"counter.blif"}), files_in(dir));
}

TEST(Run, BaseNameWithDirectory)
{
  std::string dir = make_temp_dir("subdir");
  ASSERT_EQ(0, mkdir((dir + "/sub").c_str(), 0755));
  write_file(dir + "/sub/counter.blif", counter_blif);
  run_result r = run_krevin({"sub/counter", "-c"}, dir);
  EXPECT_EQ(0, r.exit_code) << r.err;
  // The outputs and the log go beside the input in sub, not into the directory in which the
  // program was started.
  EXPECT_EQ((std::set<std::string>{"counter.blif", "counter.log", "counter.c", "counter.h"}), files_in(dir + "/sub"));
}

// ---- where the files go, what the streams say

// -o DIR puts every file, the log included, into DIR (made as deep as need
// be), named from the base name's last part; each holds what the run next
// to the input writes, and nothing is written next to the input.
TEST(Run, OutputDirectory)
{
  const std::vector<std::string> targets = {"-bac", "-lustre", "-esterel", "-mi", "-c", "-cs", "-vhdl",
                                            "-systemc", "-doc", "-latex", "-dot", "-verilog"};
  std::string beside = make_temp_dir("beside");
  ASSERT_EQ(0, mkdir((beside + "/sub").c_str(), 0755));
  write_file(beside + "/sub/counter.blif", counter_blif);
  std::vector<std::string> args = {"sub/counter"};
  args.insert(args.end(), targets.begin(), targets.end());
  run_result alone = run_krevin(args, beside);
  ASSERT_EQ(0, alone.exit_code) << alone.err;
  std::set<std::string> written = files_in(beside + "/sub");
  written.erase("counter.blif");

  struct case_
  {
    std::vector<std::string> option;
    std::string dir;  // where the files are then
  };
  const case_ cases[] = {
      {{"-o", "out"}, "out"},
      {{"-o", "out/"}, "out"},
      {{"--output-dir", "build/a b/c"}, "build/a b/c"},
  };
  for (const case_& c : cases) {
    std::string dir = make_temp_dir("outdir");
    ASSERT_EQ(0, mkdir((dir + "/sub").c_str(), 0755));
    write_file(dir + "/sub/counter.blif", counter_blif);
    std::vector<std::string> with = args;
    with.insert(with.begin() + 1, c.option.begin(), c.option.end());  // before the targets, as after
    run_result r = run_krevin(with, dir);
    EXPECT_EQ(0, r.exit_code) << r.err;
    EXPECT_EQ(alone.out, r.out);
    EXPECT_EQ(alone.err, r.err);
    EXPECT_EQ((std::set<std::string>{"counter.blif"}), files_in(dir + "/sub")) << c.dir;
    EXPECT_EQ(written, files_in(dir + "/" + c.dir)) << c.dir;
    for (const std::string& f : written)
      EXPECT_EQ(read_file(beside + "/sub/" + f), read_file(dir + "/" + c.dir + "/" + f)) << c.dir << "/" << f;
    run_command("rm -rf " + shell_quote(dir));
  }

  // The messages name the files where they are.
  std::string dir = make_temp_dir("outdir");
  run_result r = run_krevin({"counter", "-o", "out", "-c"}, dir);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("file counter.blif not found\n", r.err);
  EXPECT_TRUE(file_exists(dir + "/out/counter.log"));
  write_file(dir + "/counter.blif", counter_blif);
  r = run_krevin({"counter", "-o", "out"}, dir);
  EXPECT_EQ("parsing terminated ...\n"
            "no target option given: only the log out/counter.log is written (krevin -h lists the targets)\n",
            r.err);
  // A directory that cannot be made stops the run before any file.
  write_file(dir + "/plain", "");
  r = run_krevin({"counter", "-c", "-o", "plain/out"}, dir);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("cannot make the output directory plain/out: Not a directory\n", r.err);
  EXPECT_FALSE(file_exists(dir + "/counter.c"));
  run_command("rm -rf " + shell_quote(dir) + " " + shell_quote(beside));
}

// A Verilog file that krevin did not write (the user's own top.v next to
// the top.blif that Yosys made from it) is never written over: that target
// is refused, the others are written, and the run fails. A file krevin
// wrote, for this model or another, and an empty one are written over.
TEST(Run, UsersOwnVerilogFileIsNotWrittenOver)
{
  const std::string source = "module counter(input clk);\nendmodule\n";
  const std::string refusal =
      "refusing to write over counter.v: krevin did not write it (-o DIR writes the outputs into DIR)\n";
  std::string fresh = model_dir("vfresh", counter_blif);
  ASSERT_EQ(0, run_krevin({"counter", "-verilog", "-doc"}, fresh).exit_code);
  const std::string made = read_file(fresh + "/counter.v");

  struct case_
  {
    std::string old;  // counter.v before the run
    bool written_over;
  };
  const case_ cases[] = {
      {source, false},
      {"// Verilog generation from counter\n" + source, false},  // a head line that is not all there
      {"// Verilog generation from counter, written by krevin", false},  // no whole line
      {"", true},
      {made, true},
      {"// Verilog generation from other/top, written by krevin\n\nmodule top;\n" + std::string(100000, ' '), true},
  };
  for (const case_& c : cases) {
    std::string dir = model_dir("vuser", counter_blif);
    write_file(dir + "/counter.v", c.old);
    run_result r = run_krevin({"counter", "-verilog", "-doc"}, dir);
    EXPECT_EQ(c.written_over ? 0 : 1, r.exit_code) << c.old.substr(0, 60);
    EXPECT_EQ(c.written_over ? made : c.old, read_file(dir + "/counter.v")) << c.old.substr(0, 60);
    EXPECT_EQ(read_file(fresh + "/counter.doc"), read_file(dir + "/counter.doc"));
    EXPECT_EQ(c.written_over ? "parsing terminated ...\n" : "parsing terminated ...\n" + refusal, r.err);
    // The same file through a link is the same file.
    if (!c.written_over) {
      std::string other = make_temp_dir("vlink");
      write_file(other + "/counter.blif", counter_blif);
      ASSERT_EQ(0, symlink((dir + "/counter.v").c_str(), (other + "/counter.v").c_str()));
      EXPECT_EQ(1, run_krevin({"counter", "-verilog"}, other).exit_code);
      EXPECT_EQ(c.old, read_file(dir + "/counter.v"));
      run_command("rm -rf " + shell_quote(other));
    }
    run_command("rm -rf " + shell_quote(dir));
  }
  // With -o, the user's file stays and the target is written elsewhere.
  std::string dir = model_dir("vuser", counter_blif);
  write_file(dir + "/counter.v", source);
  run_result r = run_krevin({"counter", "-verilog", "-o", "build"}, dir);
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(source, read_file(dir + "/counter.v"));
  EXPECT_EQ(made, read_file(dir + "/build/counter.v"));
  // A refusal and a file that cannot be written are told together.
  ASSERT_EQ(0, mkdir((dir + "/counter.c").c_str(), 0755));
  r = run_krevin({"counter", "-verilog", "-c"}, dir);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("parsing terminated ...\n" + refusal + "cannot write file(s):\ncounter.c\n", r.err);
  run_command("rm -rf " + shell_quote(dir) + " " + shell_quote(fresh));
}

// -q: nothing on either stream when the run succeeds, the same files;
// warnings and errors are still told.
TEST(Run, QuietRun)
{
  const std::vector<std::vector<std::string>> runs = {
      {}, {"-awaited"}, {"-bac"}, {"-lustre"}, {"-awaited", "-bac", "-lustre", "-esterel", "-mi", "-c", "-cs",
                                               "-vhdl", "-systemc", "-doc", "-latex", "-dot", "-verilog", "-O1"}};
  for (const std::vector<std::string>& options : runs) {
    std::string plain = model_dir("loud", counter_blif), quiet = model_dir("quiet", counter_blif);
    std::vector<std::string> args = {"counter"};
    args.insert(args.end(), options.begin(), options.end());
    run_result loud = run_krevin(args, plain);
    ASSERT_EQ(0, loud.exit_code);
    ASSERT_NE("", loud.err);  // at least "parsing terminated ..."
    for (const char* q : {"-q", "--quiet"}) {
      std::vector<std::string> with = args;
      with.push_back(q);
      run_result r = run_krevin(with, quiet);
      EXPECT_EQ(0, r.exit_code) << r.err;
      EXPECT_EQ("", r.out) << with.size();
      EXPECT_EQ("", r.err) << with.size();
      EXPECT_EQ(files_in(plain), files_in(quiet));
      for (const std::string& f : files_in(plain))
        EXPECT_EQ(read_file(plain + "/" + f), read_file(quiet + "/" + f)) << f;
    }
    run_command("rm -rf " + shell_quote(plain) + " " + shell_quote(quiet));
  }
  // A model that ends without .end warns; a syntax error is an error.
  std::string dir = model_dir("quietwarn", ".model m\n.inputs a\n.outputs y\n.names a y\n0 1\n");
  run_result r = run_krevin({"counter", "-q", "-c"}, dir);
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_NE(std::string::npos, r.err.find("WARNING")) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("parsing terminated")) << r.err;
  write_file(dir + "/counter.blif", ".model m\n.end\n\x01x\n");
  r = run_krevin({"counter", "-q", "-c"}, dir);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("counter.blif: line 3: syntax error, unexpected TOKEN_ident \"x\", expecting $end\n"
            "parsing error in file counter.blif\n",
            r.err);
  run_command("rm -rf " + shell_quote(dir));
}

// --stats: one block of "name: value" lines on standard output, the
// covers' size at the level of the formula targets the run wrote; the files
// are those of the run without it.
TEST(Run, StatsBlock)
{
  const std::string block =
      "model: counter\ninputs: 1\noutputs: 4\nregisters: 3\nequations: 9\ndiagram nodes: 12\n"
      "variable order: declared\n";
  struct case_
  {
    std::vector<std::string> options;
    std::string out;
  };
  const case_ cases[] = {
      {{}, block},
      {{"-c", "-vhdl", "-O2"}, block},  // no sums of products written
      {{"-doc", "-O1"}, block + "products -O1: 12\nliterals -O1: 21\n"},
      {{"-verilog", "-O3", "-q"}, block + "products -O3: 12\nliterals -O3: 21\n"},
      {{"-lustre"}, "nb_var locale detecte: 2\n" + block + "products -O0: 12\nliterals -O0: 21\n"},
  };
  for (const case_& c : cases) {
    std::string plain = model_dir("nostats", counter_blif), dir = model_dir("stats", counter_blif);
    std::vector<std::string> args = {"counter"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    run_result without = run_krevin(args, plain);
    args.push_back("--stats");
    run_result r = run_krevin(args, dir);
    EXPECT_EQ(0, r.exit_code) << r.err;
    EXPECT_EQ(c.out, r.out);
    EXPECT_EQ(without.err, r.err);
    for (const std::string& f : files_in(plain)) EXPECT_EQ(read_file(plain + "/" + f), read_file(dir + "/" + f)) << f;
    run_command("rm -rf " + shell_quote(plain) + " " + shell_quote(dir));
  }
  // A model built again in another variable order says so.
  std::string dir = model_dir("rebuilt", counter_blif);
  run_result r = run_command("KREVIN_NODE_BUDGET=3 " + shell_quote(KREVIN_BIN) + " counter --stats -q", dir);
  EXPECT_EQ(0, r.exit_code);
  EXPECT_NE(std::string::npos, r.out.find("\nvariable order: rebuilt\n")) << r.out;
  EXPECT_NE(std::string::npos, r.err.find("WARNING")) << r.err;
  run_command("rm -rf " + shell_quote(dir));
}

// ---- failures while reading: message, exit code, no target written

struct failure_case
{
  const char* name;
  const char* text;
  int exit_code;
  const char* err;  // the whole error stream
  const char* log;  // the whole log
};

class RunFailures : public ::testing::TestWithParam<failure_case>
{
};

TEST_P(RunFailures, NoTargetWritten)
{
  const failure_case& c = GetParam();
  std::string dir = model_dir("fail", c.text);
  // Several targets are requested so that the listing below can show that none of them was
  // started. Even -bac, which writes no content, would leave a file.
  run_result r = run_krevin({"counter", "-c", "-doc", "-bac"}, dir);
  EXPECT_EQ(c.exit_code, r.exit_code);
  EXPECT_EQ(c.err, r.err);
  EXPECT_EQ((std::set<std::string>{"counter.blif", "counter.log"}), files_in(dir));
  EXPECT_EQ(c.log, read_file(dir + "/counter.log"));
}

const failure_case failure_cases[] = {
    {"syntax_error", ".model m\n.names\n.end\n", 1,
     "counter.blif: line 2: syntax error, unexpected TOKEN_NL (end of line), expecting TOKEN_ident\n"
     "parsing error in file counter.blif\n",
     ""},
    {"token_after_end", ".model m\n.end\n\x01x\n", 1,
     "preparsing file ...\nparsing terminated ...\ncounter.blif: line 3: syntax error, unexpected TOKEN_ident \"x\", "
     "expecting $end\nparsing error in file counter.blif\n",
     "\x01"},
    // The pre-parse verdict stops the run before the scanner reads anything.
    {"input_driven_by_a_block", "[[\n.model m\n.inputs a c\n.outputs z\n.names a c\n1 1\n.end\n", 1,
     "PARSING ERROR: counter.blif: line 5: signal \"c\" is driven twice: by the .names block here and by the .inputs "
     "line at line 3 !\npreparsing of blif file failed ! aborting ...\n",
     ""},
    {"bad_row_character", "[[\n.model m\n.inputs a\n.outputs z\n.names a z\n1% 1\n.end\n", 1,
     "PARSING ERROR: counter.blif: line 6: character '%' cannot appear in a cover row !\n"
     "preparsing of blif file failed ! aborting ...\n",
     ""},
    {"doubled_register", ".model m\n.latch n r 0\n.latch n2 r 1\n.end\n", 1,
     "PARSING ERROR: counter.blif: line 3: register \"r\" is already declared by the .latch line at line 2 !\n\n"
     "preparsing of blif file failed ! aborting ...\n",
     ""},
    // Fatal exits keep what the log received before them.
    {"row_too_long", ".model m\n.inputs a\n.outputs f\n.names a f\n\x01" "1 1 1\n.end\n", 1,
     "counter.blif: line 5: error in blif definition about f variable: the row has 3 values, the .names block of line"
     " 4 has 2 names\n",
     ""},  // told by the pre-parse, before the scanner logs anything
    {"mixed_block", ".model m\n.inputs a b\n.outputs f\n\n.names a b f\n11 1\n\x01" "00 0\n.end\n", 1,
     "counter.blif: line 5: error in blif definition about f variable: the .names block mixes rows with output 0 "
     "and rows with output 1\n",
     "\x01"},
    {"mixed_block_short_row", ".model m\n.inputs a b\n.outputs f\n.names a b f\n1\n00 0\n.end\n", 1,
     "WARNING: counter.blif: cover rows without an output value {\"1\" of f (line 5)}: each is read as its inputs "
     "with the output 1 (the standard form is the input part, a blank and the output value)\n"
     "counter.blif: line 4: error in blif definition about f variable: the .names block mixes rows with output 0 "
     "and rows with output 1\n",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Run, RunFailures, ::testing::ValuesIn(failure_cases),
                         [](const ::testing::TestParamInfo<failure_case>& i) { return std::string(i.param.name); });

TEST(Run, InputThatCannotBeReadEndsWithCodeTwo)
{
  std::string dir = make_temp_dir("dirinput");
  ASSERT_EQ(0, mkdir((dir + "/counter.blif").c_str(), 0755));  // opens, but cannot be read
  run_result r = run_krevin({"counter", "-c"}, dir);
  EXPECT_EQ(2, r.exit_code);
  EXPECT_EQ("file counter.blif cannot be read: Is a directory\n", r.err);
  EXPECT_EQ((std::set<std::string>{"counter.blif", "counter.log"}), files_in(dir));
}

// Not all equal on each of eight triples of inputs, all eight together: 6^8
// prime implicants, more than the million that level 2 lists. The limit's
// message comes before the implicant walk would list them.
TEST(Run, PrimeImplicantLimitIsReportedAtOnce)
{
  std::string inputs, rows;
  for (int i = 0; i < 24; i++) inputs += " v" + std::to_string(i);
  for (int block = 0; block < 8; block++)
    for (char bit : {'1', '0'}) {
      std::string row(24, '-');
      row.replace(3 * block, 3, 3, bit);
      rows += row + " 0\n";
    }
  const std::string model = ".model m\n.inputs" + inputs + "\n.outputs f\n.names" + inputs + " f\n" + rows + ".end\n";
  std::string dir = model_dir("primes", model);
  run_result r = run_krevin({"counter", "-O2", "-doc"}, dir);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("parsing terminated ...\nerror in Tdd::Bdd_implicants_loc() \nexcessive number of products ...\n"
            "try -O3: it writes an irredundant cover computed from the diagram, without this limit's blow-up\n",
            r.err);
  // The file begun when the limit was passed is not left half written: there
  // is none, or the one there before stays as it was.
  EXPECT_EQ((std::set<std::string>{"counter.blif", "counter.log"}), files_in(dir));
  std::string again = model_dir("primes_again", model);
  write_file(again + "/counter.doc", std::string(300000, 'x'));
  EXPECT_EQ(1, run_krevin({"counter", "-O2", "-doc"}, again).exit_code);
  EXPECT_EQ(std::string(300000, 'x'), read_file(again + "/counter.doc"));
  EXPECT_EQ((std::set<std::string>{"counter.blif", "counter.doc", "counter.log"}), files_in(again));
}

// Layouts that tools and hand editing produce read into the same automaton as
// the plain layout: every target is the same.
TEST(Run, ToolLayoutReadsLikePlainLayout)
{
  // Both copies are named m, so that the names of the written files, and any use of that name
  // inside them, are the same for the two layouts.
  std::string tools = model_dir("tools", read_file(std::string(KREVIN_FIXTURES) + "/layout_tools.blif"), "m");
  std::string plain = model_dir("plain", read_file(std::string(KREVIN_FIXTURES) + "/layout_plain.blif"), "m");
  const std::vector<std::string> args = {"m", "-c", "-cs", "-vhdl", "-systemc", "-doc", "-latex"};
  run_result rt = run_krevin(args, tools), rp = run_krevin(args, plain);
  ASSERT_EQ(0, rt.exit_code) << rt.err;
  ASSERT_EQ(0, rp.exit_code) << rp.err;
  // An empty log means that the scanner recognised the whole tool layout and let no stray
  // character through.
  EXPECT_EQ("", read_file(tools + "/m.log"));
  for (const char* f : {"m.c", "m.h", "m.cs", "m.vhd", "m_sc.cc", "m_sc.h", "m.doc", "m.tex"}) {
    // Comes before the comparison because two missing files would read as equal.
    EXPECT_FALSE(read_file(plain + "/" + f).empty()) << f;
    EXPECT_EQ(read_file(plain + "/" + f), read_file(tools + "/" + f)) << f;
  }
}

}  // namespace
