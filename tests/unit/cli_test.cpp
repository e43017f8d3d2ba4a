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
    " [-dot] [-verilog] [-csim]\n"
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
    "      -csim : generate a C simulation model of 64 stimuli per step\n";  // the box's text, plus the fallback's line end

const std::string missing_text =
    "missing input filename in parameter !\n\nsyntax :\n\n"
    "   krevin <filename> [-awaited] [-bac] [-lustre] [-esterel] [-mi] [-c] [-cs] [-systemc] [-vhdl] [-doc] [-latex]"
    " [-dot] [-verilog] [-csim]\n"
    "\n\n   or krevin -v\n\n   or krevin -h\n";

std::string unknown(const std::string& arg)
{
  return "`" + arg + "' unknown option: try krevin -h to known the list ...\n";
}

const std::string version_text = "krevin : version  1.0.0\n";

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
      {{"-v"}, 0, version_text, ""},
      {{"--version", "-nonsense"}, 0, version_text, ""},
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

TEST(CommandLine, HelpHasFortyNineLines)
{
  size_t lines = 0;
  for (char ch : help_text) lines += ch == '\n';
  EXPECT_EQ(lines, 49u);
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

// The options a text names: in the help, the words before " : " on its option
// lines; in the manual, the "\-" words of the lines that head its OPTIONS
// entries. The levels are one entry in the help ("-Ox").
std::set<std::string> help_options(const std::string& help)
{
  std::set<std::string> options;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 7, "      -") != 0) continue;
    std::istringstream words(line.substr(0, line.find(" : ")));
    for (std::string w; words >> w;) options.insert(w.back() == ',' ? w.substr(0, w.size() - 1) : w);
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

// The real message box opens on a display and waits for its button: also when
// FLTK could not open a display of its own, since krevin hands it the one it
// opened (FLTK would end the run with exit code 1 instead).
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
    // (98 when it never ends). A box that was not shown leaves its text on the
    // fallback stream, followed by what the display answered then.
    std::string cmd =
        "xvfb-run -a sh -c '"
        "i=0; until xdotool getdisplaygeometry >/dev/null 2>&1; do"
        "  i=$((i+1)); [ $i -ge 80 ] && exit 97; sleep 0.25; done; "
        "r=$(xdotool getmouselocation --shell | sed -n s/WINDOW=//p); "
        "(" + environment + std::string(KREVIN_BIN) + " -v 2>e; echo $? >s) & "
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

}  // namespace
