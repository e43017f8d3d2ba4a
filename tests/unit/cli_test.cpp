// The command line: messages, exit codes and the files derived from the base name.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>

#include "tests/support/testutil.h"

namespace {

const std::string help_text =
    "        krevin: target generation from blif\n"
    "        version 1.0.0\n"
    "\n"
    "   syntax:\n"
    "\n"
    "         krevin <filename> [-awaited] [-bac] [-lustre] [-esterel] [-c] [-cs] [-vhdl] [-systemc] [-doc] [-latex]"
    " [-dot] [-verilog] [-vhdl-rtl] [-csim] [-o DIR] [-q] [--stats] [--batch]\n"
    "\n"
    "\n"
    "         or krevin -v\n"
    "\n"
    "         or krevin -h\n"
    "\n"
    "   options:\n"
    "\n"
    "      -h, --help : this help\n"
    "\n"
    "      -v, --version : version\n"
    "\n"
    "      -Ox : optimisation level of the genereted code (x=0: no, x=2: better)\n"
    "\n"
    "      -O3 : irredundant sums of products, in a time bounded by the size of the diagrams\n"
    "\n"
    "      -awaited : export the awaited inputs\n"
    "\n"
    "      -bac : generate a ba file of boolean equations for the BAC analyser\n"
    "\n"
    "      -lustre : generate a LUSTRE node with an equivalent behavior\n"
    "\n"
    "      -esterel : genere an ESTEREL module with an equivalent behavior\n"
    "\n"
    "      -mi : generate a MIRAL module with an equivalent behavior\n"
    "\n"
    "      -c : generate a c function with include\n"
    "\n"
    "      -cs : generate a CSharp file\n"
    "\n"
    "      -vhdl : generate a vhdl file\n"
    "\n"
    "      -systemc : generate a SystemC file with include\n"
    "\n"
    "      -doc : generate an human readable file\n"
    "\n"
    "      -latex : generate a doc file in latex format\n"
    "\n"
    "      -dot : generate a graphviz drawing of the shared BDD\n"
    "\n"
    "      -verilog : generate a synthesizable Verilog module\n"
    "\n"
    "      -vhdl-rtl : generate a synthesizable VHDL entity (best with -O3)\n"
    "\n"
    "      -csim : generate a C simulation model of 64 stimuli per step\n"
    "\n"
    "      --top MODEL : read the model MODEL of the file (default: the model that no other instantiates)\n"
    "\n"
    "      --cells FILE : read the .gate lines of the model with the cells of the genlib library FILE\n"
    "\n"
    "      --memory-limit SIZE : memory the run may take, in bytes or with K, M or G (0: no limit;"
    " default: 3/4 of the memory available)\n"
    "\n"
    "      -o DIR, --output-dir DIR : write every file, the log included, into DIR (made if missing),"
    " named from the last part of the base name\n"
    "\n"
    "      -q, --quiet : nothing on standard output or error but warnings and errors\n"
    "\n"
    "      --stats : counts of the model read, one per line on standard output\n"
    "\n"
    "      --batch : never a message box: help and version on standard output, errors on standard error\n";
// (the box's text, plus the fallback's line end)

const std::string missing_text =
    "missing input filename in parameter !\n\nsyntax :\n\n"
    "   krevin <filename> [-awaited] [-bac] [-lustre] [-esterel] [-mi] [-c] [-cs] [-systemc] [-vhdl] [-doc] [-latex]"
    " [-dot] [-verilog] [-vhdl-rtl] [-csim]\n"
    "\n\n   or krevin -v\n\n   or krevin -h\n";

std::string unknown(const std::string& arg)
{
  return "`" + arg + "' unknown option: try krevin -h to known the list ...\n";
}

const std::string version_text = "krevin : version  1.0.0\n";

// A build from a git checkout adds the commit it was configured at (the
// build may be older than the checkout's last commit): the line the program
// writes, when git knows that commit with that date; "" from a tarball.
std::string commit_line()
{
  static const std::string line = []() -> std::string {
    if (run_command("git rev-parse --git-dir", KREVIN_SOURCE_DIR).exit_code != 0) return "";
    const std::string said = run_command(shell_quote(KREVIN_BIN) + " -v | sed -n 2p").out;
    const std::string prefix = "built from commit ";
    if (!starts_with(said, prefix)) return "(no commit line)\n";
    const std::string commit = said.substr(prefix.size(), said.find(' ', prefix.size()) - prefix.size());
    run_result git = run_command("git log -1 --format='%h (%cs)' " + shell_quote(commit), KREVIN_SOURCE_DIR);
    return git.exit_code == 0 && prefix + git.out == said ? said : "(not a commit of this checkout)\n";
  }();
  return line;
}

std::string option_needs_a_directory(const std::string& option)
{
  return "option " + option + " needs a directory: try krevin -h to known the list ...\n";
}

struct cli_case
{
  std::vector<std::string> args;
  int exit_code;
  std::string out;  // help and version, asked for, go where a pager can take them
  std::string err;
};

TEST(CommandLine, MessagesAndExitCodes)
{
  const cli_case cases[] = {
      {{}, 1, "", missing_text},
      {{"-h"}, 0, help_text, ""},
      {{"--help"}, 0, help_text, ""},
      {{"-h", "-c"}, 0, help_text, ""},
      {{"-v"}, 0, version_text + commit_line(), ""},
      {{"--version", "-nonsense"}, 0, version_text + commit_line(), ""},
      {{"-h", "--batch"}, 0, help_text, ""},
      {{"counter", "-h"}, 1, "", unknown("-h")},
      {{"counter", "--help"}, 1, "", unknown("--help")},
      {{"counter", "-v"}, 1, "", unknown("-v")},
      {{"counter", "-O4"}, 1, "", unknown("-O4")},
      {{"counter", "-C"}, 1, "", unknown("-C")},
      {{"counter", "-c", "-doc", "-latexx"}, 1, "", unknown("-latexx")},
      {{"counter", "50%s%d"}, 1, "", unknown("50%s%d")},
      // An option first, where the base name belongs: mistyped, or misplaced.
      {{"-help"}, 1, "", unknown("-help")},
      {{"--h", "counter"}, 1, "", unknown("--h")},
      {{"-"}, 1, "", unknown("-")},
      {{"-c", "counter"}, 1, "", missing_text},
      {{"-O1"}, 1, "", missing_text},
      {{"--cells", "lib.genlib"}, 1, "", missing_text},
      {{"counter", "-c", "--cells"}, 1, "",
       "`--cells' needs the name of a genlib cell library: try krevin -h to known the list ...\n"},
      {{"counter", "-c", "--top"}, 1, "", "`--top' needs the name of a model of the file: try krevin -h to known the list ...\n"},
      {{"-o", "out", "counter"}, 1, "", missing_text},
      {{"--stats"}, 1, "", missing_text},
      {{"-q", "counter"}, 1, "", missing_text},
      {{"--batch"}, 1, "", missing_text},
      // The options of the run: a directory follows -o; nothing is made, the
      // output directory included, when the command line ends the run.
      {{"counter", "-c", "-o"}, 1, "", option_needs_a_directory("-o")},
      {{"counter", "--output-dir"}, 1, "", option_needs_a_directory("--output-dir")},
      {{"counter", "-o", ""}, 1, "", option_needs_a_directory("-o")},
      {{"counter", "-o", "out", "-x"}, 1, "", unknown("-x")},
      {{"counter", "-q", "-quiet"}, 1, "", unknown("-quiet")},
      {{"counter", "--stats", "-stats"}, 1, "", unknown("-stats")},
      {{"counter", "-batch"}, 1, "", unknown("-batch")},
  };
  for (const cli_case& c : cases) {
    std::string dir = make_temp_dir("cli");
    run_result r = run_krevin(c.args, dir);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.exit_code, c.exit_code) << shown;
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.err, c.err) << shown;
    // Nothing is opened or created when the command line ends the run.
    EXPECT_EQ(run_command("ls -A", dir).out, "") << shown;
    run_command("rm -rf " + shell_quote(dir));
  }
}

TEST(CommandLine, HelpHasSixtyFiveLines)
{
  size_t lines = 0;
  for (char ch : help_text) lines += ch == '\n';
  EXPECT_EQ(lines, 65u);
}

TEST(CommandLine, FileNamesAreThePlainConcatenation)
{
  std::string dir = make_temp_dir("cli");
  run_result r = run_krevin({"counter.blif", "-c"}, dir);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "file counter.blif.blif not found\n");
  // The log is created before the input is found missing.
  EXPECT_TRUE(file_exists(dir + "/counter.blif.log"));

  r = run_krevin({"sub/dir%d/m", "-c"}, dir);
  EXPECT_EQ(r.err, "file sub/dir%d/m.blif not found\n");
  run_command("rm -rf " + shell_quote(dir));
}

// A base name typed with its extension names the file, unless the plain
// concatenation names one; a model may start with "-" when its file exists.
TEST(CommandLine, BaseNameWithItsExtension)
{
  const std::string model = ".model m\n.inputs a\n.outputs y\n.names a y\n0 1\n.end\n";
  struct case_
  {
    std::vector<std::string> models;  // written into the directory
    std::string arg;
    std::vector<std::string> made;    // the files the run adds
  };
  const case_ cases[] = {
      {{"m.blif"}, "m.blif", {"m.log", "m.doc"}},
      {{"sub/m.blif"}, "sub/m.blif", {"sub/m.log", "sub/m.doc"}},
      {{"m.blif", "m.blif.blif"}, "m.blif", {"m.blif.log", "m.blif.doc"}},
      {{"-m.blif"}, "-m", {"-m.log", "-m.doc"}},
      {{"-m.blif"}, "-m.blif", {"-m.log", "-m.doc"}},
  };
  for (const case_& c : cases) {
    std::string dir = make_temp_dir("ext");
    run_command("mkdir sub", dir);
    for (const std::string& m : c.models) write_file(dir + "/" + m, model);
    run_result r = run_krevin({c.arg, "-doc"}, dir);
    EXPECT_EQ(r.exit_code, 0) << c.arg << ": " << r.err;
    std::string want;
    for (const std::string& m : c.models) want += m + "\n";
    for (const std::string& m : c.made) want += m + "\n";
    EXPECT_EQ(run_command("find . -type f | cut -c3- | sort", dir).out,
              run_command("printf '%s' " + shell_quote(want) + " | sort").out)
        << c.arg;
    run_command("rm -rf " + shell_quote(dir));
  }
}

// The options a text names: in the help, the words that begin with "-" before " : " on its option
// lines; in the manual, the "\-" words of the lines that head its OPTIONS
// entries. The levels are one entry in the help ("-Ox").
std::set<std::string> help_options(const std::string& help)
{
  std::set<std::string> options;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 7, "      -") != 0) continue;
    std::istringstream words(line.substr(0, line.find(" : ")));
    for (std::string w; words >> w;)
      if (w[0] == '-') options.insert(w.back() == ',' ? w.substr(0, w.size() - 1) : w);  // not an argument's name
  }
  return options;
}

std::set<std::string> manual_options(const std::string& manual)
{
  std::set<std::string> options;
  std::istringstream lines(manual);
  bool in_options = false, heading = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 3, ".SH") == 0) in_options = line == ".SH OPTIONS";
    if (!in_options) continue;
    if (line == ".TP") {
      heading = true;
      continue;
    }
    if (!heading) continue;
    heading = false;
    for (size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
      std::string w;
      for (at++; at < line.size() && (line[at] == '-' || std::isalnum(static_cast<unsigned char>(line[at])) ||
                                       line[at] == '\\');
           at++)
        if (line[at] != '\\') w += line[at];
      if (w == "-O0" || w == "-O1" || w == "-O2") w = "-Ox";
      options.insert(w);
    }
  }
  return options;
}

// The manual page: free of groff warnings, the same options as the help, the
// program's version, and installed beside the program.
TEST(CommandLine, ManualPage)
{
  const std::string page = std::string(KREVIN_SOURCE_DIR) + "/docs/krevin.1";
  const std::string manual = read_file(page);
  ASSERT_FALSE(manual.empty());
  EXPECT_EQ(help_options(help_text), manual_options(manual));
  EXPECT_NE(manual.find("\"krevin 1.0.0\""), std::string::npos);

  if (run_command("command -v groff").exit_code != 0) GTEST_SKIP() << "groff missing";
  run_result r = run_command("groff -man -ww -z " + shell_quote(page));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");

  std::string prefix = make_temp_dir("install");
  r = run_command("cmake --install " + shell_quote(KREVIN_BINARY_DIR) + " --prefix " + shell_quote(prefix));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(read_file(prefix + "/share/man/man1/krevin.1"), manual);
  EXPECT_TRUE(file_exists(prefix + "/bin/krevin"));
  run_command("rm -rf " + shell_quote(prefix));
}

// The README's tables name every option of the help (the help, the version
// and the levels are told in its text), each in its own row.
TEST(CommandLine, ReadmeTablesNameEveryOption)
{
  const std::string readme = read_file(std::string(KREVIN_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(readme.empty());
  std::set<std::string> in_tables;
  std::istringstream lines(readme);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 3, "| `") != 0) continue;
    const std::string first = line.substr(0, line.find(" |", 2));
    for (size_t at = first.find('`'); at != std::string::npos; at = first.find('`', first.find('`', at + 1) + 1)) {
      std::istringstream words(first.substr(at + 1, first.find('`', at + 1) - at - 1));
      std::string w;
      words >> w;
      in_tables.insert(w);
    }
  }
  for (const std::string& o : help_options(help_text))
    if (o != "-h" && o != "--help" && o != "-v" && o != "--version" && o != "-Ox" && o != "-O3")
      EXPECT_TRUE(in_tables.count(o)) << o << " is in no table of the README";
}

// The Debian package: named krevin_<version>_<arch>.deb, it holds the program
// and the manual, declares what the program needs at run time, and the
// program unpacked from it runs.
TEST(CommandLine, DebianPackage)
{
  if (run_command("command -v cpack && command -v dpkg-deb && command -v dpkg-shlibdeps").exit_code)
    GTEST_SKIP() << "cpack, dpkg-deb or dpkg-shlibdeps missing";
  std::string dir = make_temp_dir("deb");
  // cpack would first bring the build up to date (its make generator's
  // preinstall step), under the tests that run beside this one: named a
  // generator without that step, it packages what is built.
  const std::string config = std::string(KREVIN_BINARY_DIR) + "/CPackConfig.cmake";
  run_result r = run_command(
      "cpack -G DEB --config " + shell_quote(config) + " -D CPACK_CMAKE_GENERATOR=Ninja -B " + shell_quote(dir), dir);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  std::string arch = run_command("dpkg --print-architecture").out;
  if (!arch.empty() && arch.back() == '\n') arch.pop_back();
  const std::string package = dir + "/krevin_1.0.0_" + arch + ".deb";
  ASSERT_TRUE(file_exists(package)) << run_command("ls " + shell_quote(dir)).out;

  const std::string depends = run_command("dpkg-deb -f " + shell_quote(package) + " Depends").out;
  for (const char* library : {"libfltk1.3", "libx11-6", "libc6", "libstdc++6"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " not in " << depends;
  // Every shared library the program links comes from a package it names.
  const std::string needed = run_command("objdump -p " + shell_quote(KREVIN_BIN) + " | awk '/NEEDED/ {print $2}'").out;
  for (const std::string& library : text_lines(needed)) {
    // By its path, its real path, or that without /usr (a merged /usr).
    const std::string owner =
        run_command("p=$(ldconfig -p | awk -v l=" + shell_quote(library) + " '$1 == l {print $NF; exit}'); " +
                    "r=$(readlink -f \"$p\"); (dpkg -S \"$p\" || dpkg -S \"$r\" || dpkg -S \"${r#/usr}\") 2>/dev/null | " +
                    "head -1 | cut -d: -f1")
            .out;
    EXPECT_FALSE(owner.empty()) << library << ": no package holds it";
    if (owner.empty()) continue;
    EXPECT_NE(depends.find(owner.substr(0, owner.size() - 1)), std::string::npos) << library << " of " << owner;
  }
  EXPECT_EQ(run_command("dpkg-deb -c " + shell_quote(package) + " | awk '{print $6}' | grep -v '/$'").out,
            "./usr/bin/krevin\n./usr/share/man/man1/krevin.1\n");

  ASSERT_EQ(run_command("dpkg -x " + shell_quote(package) + " root", dir).exit_code, 0);
  EXPECT_EQ(read_file(dir + "/root/usr/share/man/man1/krevin.1"),
            read_file(std::string(KREVIN_SOURCE_DIR) + "/docs/krevin.1"));
  r = run_command("root/usr/bin/krevin -v", dir);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, version_text + commit_line());
  write_file(dir + "/counter.blif", read_file(std::string(KREVIN_SOURCE_DIR) + "/examples/counter.blif"));
  r = run_command("root/usr/bin/krevin counter -q -c -o out", dir);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(run_command("gcc -c -o /dev/null out/counter.c", dir).exit_code, 0);
  run_command("rm -rf " + shell_quote(dir));
}

// The real message box opens on a display and waits for its button, for a
// person at a terminal: also when FLTK could not open a display of its own,
// since krevin hands it the one it opened (FLTK would end the run with exit
// code 1 instead).
TEST(CommandLine, MessageBoxOnADisplay)
{
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run or xdotool missing";
  const std::string refused = std::string("LD_PRELOAD=") + KREVIN_REFUSED_DISPLAY + " ";
  for (const std::string& environment : {std::string(), refused}) {
    SCOPED_TRACE(environment.empty() ? "plain" : "FLTK refused a connection");
    std::string dir = make_temp_dir("cli");
    // Under load the server may not answer at once: wait until it does (97 when
    // it never does). FLTK opens the box under the pointer: once the pointer is
    // over a window other than the root, press the default button until krevin
    // has ended, since a key sent while the box is still being set up is lost
    // (98 when it never ends). krevin runs on a terminal of its own; a box
    // that was not shown leaves its text there, followed by what the display
    // answered then.
    std::string cmd =
        "xvfb-run -a sh -c '"
        "i=0; until xdotool getdisplaygeometry >/dev/null 2>&1; do"
        "  i=$((i+1)); [ $i -ge 80 ] && exit 97; sleep 0.25; done; "
        "r=$(xdotool getmouselocation --shell | sed -n s/WINDOW=//p); "
        "(" + environment + KREVIN_ON_A_TERMINAL + " " + KREVIN_BIN + " -v >e; echo $? >s) & "
        "i=0; until [ -s s ]; do"
        "  i=$((i+1)); [ $i -ge 160 ] && exit 98;"
        "  w=$(xdotool getmouselocation --shell | sed -n s/WINDOW=//p);"
        "  [ \"$w\" != \"$r\" ] && xdotool key Return; sleep 0.25; done; "
        "if [ -s e ]; then cat e; echo \"display: $(xdotool getdisplaygeometry 2>&1)\"; fi >&2; "
        "exit $(cat s)'";
    // A server that does not start or never answers is the machine's, not
    // krevin's (two servers started at once can race for one display number):
    // try another, and skip when none works.
    auto no_server = [](const run_result& r) {
      return r.exit_code == 97 || r.err.find("xvfb-run: error") != std::string::npos;
    };
    run_result r = run_command(cmd, dir);
    for (int attempt = 0; attempt < 3 && no_server(r); attempt++) r = run_command(cmd, dir);
    run_command("rm -rf " + shell_quote(dir));
    if (no_server(r)) GTEST_SKIP() << "no X server answered: " << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Shown in the box, not on the fallback stream.
    EXPECT_EQ(r.err.find("krevin : version"), std::string::npos) << r.err;
  }
}

// With a display but no one to click (standard input, standard error or, for
// the help and the version, standard output not a terminal; or --batch), the
// text goes to its stream and the run ends at once: make, CI, a pager. Each
// run is given 20 seconds (124 when a box waited).
TEST(CommandLine, NoBoxWithoutSomeoneToAnswer)
{
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run or xdotool missing";
  const std::string k = std::string(KREVIN_BIN), tty = std::string(KREVIN_ON_A_TERMINAL) + " ";
  struct case_
  {
    std::string command;  // its standard output is compared, its status printed after it
    std::string out;
  };
  const case_ cases[] = {
      {k + " -h </dev/null", help_text},
      {k + " -h 2>/dev/null", help_text},
      {k + " -v </dev/null | head -1", version_text},
      {k + " missing -c </dev/null 2>&1", "file missing.blif not found\n"},
      {k + " missing -c 2>&1 </dev/null | cat", "file missing.blif not found\n"},
      // On a terminal: with --batch, and for an answer on a pipe.
      {tty + k + " -h --batch | tr -d '\\r'", help_text},
      {tty + k + " missing --batch | tr -d '\\r'", "file missing.blif not found\n"},
      {tty + "sh -c '" + k + " -h | cat' | tr -d '\\r'", help_text},
  };
  std::string script =
      "i=0; until xdotool getdisplaygeometry >/dev/null 2>&1; do"
      "  i=$((i+1)); [ $i -ge 80 ] && exit 97; sleep 0.25; done; ";
  for (size_t n = 0; n < sizeof cases / sizeof cases[0]; n++)
    script += "timeout 20 sh -c " + shell_quote(cases[n].command) + " >o" + std::to_string(n) + "; echo $? >s" +
              std::to_string(n) + "; ";
  std::string dir = make_temp_dir("nobox");
  run_result r = run_command("xvfb-run -a sh -c " + shell_quote(script), dir);
  for (int attempt = 0; attempt < 3 && (r.exit_code == 97 || r.err.find("xvfb-run: error") != std::string::npos);
       attempt++)
    r = run_command("xvfb-run -a sh -c " + shell_quote(script), dir);
  if (r.exit_code == 97 || r.err.find("xvfb-run: error") != std::string::npos) {
    run_command("rm -rf " + shell_quote(dir));
    GTEST_SKIP() << "no X server answered: " << r.err;
  }
  for (size_t n = 0; n < sizeof cases / sizeof cases[0]; n++) {
    const std::string status = read_file(dir + "/s" + std::to_string(n));
    EXPECT_NE(status, "124\n") << cases[n].command << ": a box waited";
    EXPECT_EQ(read_file(dir + "/o" + std::to_string(n)), cases[n].out) << cases[n].command;
  }
  run_command("rm -rf " + shell_quote(dir));
}

}  // namespace
