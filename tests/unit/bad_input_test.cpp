// Bad input of every kind: each run ends with a clear message and its exit
// code, writes nothing beyond the log unless it succeeds, and finishes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace {

// A set, so that the comparison with the directory does not depend on the order in which the files
// are listed.
typedef std::set<std::string> names;


// Gives -1 when the path cannot be examined, so a missing file fails a "greater than 0" check just
// as an empty one does. stat follows symbolic links, so a link gives the size of its target.
long file_size(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// A model with the given header lines and body, ended by ".end".
std::string model(const std::string& inputs, const std::string& outputs, const std::string& body)
{
  std::string text = ".model m\n";
  if (!inputs.empty()) text += ".inputs " + inputs + "\n";
  if (!outputs.empty()) text += ".outputs " + outputs + "\n";
  return text + body + ".end\n";
}

// z copies a. The constants in this file build on one another and are initialised from top to
// bottom, so this one has to stay above small_model and both above the table of cases.
const std::string small_body = ".names a z\n1 1\n";
const std::string small_model = model("a", "z", small_body);

// numbered("x", 3) gives "x0 x1 x2": the separator goes before each name but the first, and a
// count of 0 gives an empty string.
std::string numbered(const std::string& prefix, int count, const std::string& sep = " ")
{
  std::string s;
  for (int i = 0; i < count; i++) s += (i ? sep : "") + prefix + std::to_string(i);
  return s;
}

// Bytes of a fixed pseudo-random sequence.
std::string garbage(size_t size)
{
  std::string s(size, '\0');
  // The starting value must not be zero: shifts and exclusive ors of zero stay zero, and the text
  // would be all NUL bytes. As it is fixed, a failure comes back with the same bytes on the next
  // run.
  uint32_t x = 2463534242u;
  for (size_t i = 0; i < size; i++) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Only the low 8 bits of the state are used, so any byte value may turn up, NUL and line feed
    // included.
    s[i] = static_cast<char>(x & 0xff);
  }
  return s;
}

std::string long_comment_model()
{
  // 10 << 20 is 10,485,760 characters on one comment line; the model around it is valid, so the
  // run has to succeed.
  return ".model m\n.inputs a\n.outputs z\n# " + std::string(10 << 20, 'x') + "\n" + small_body + ".end\n";
}

// Characters no scanner rule takes, on the .model line (where the line end
// is no token); they go to the log. Printable characters would be a name.
std::string long_unmatched_model()
{
  return ".model m " + std::string(10 << 20, '\x01') + "\n.inputs a\n.outputs z\n" + small_body + ".end\n";
}

// 1 << 20 is 1,048,576 input values; with the output value the row has 1,048,577, the number the
// expected message gives, against the 2 names of its block.
std::string long_row_model() { return model("a", "z", ".names a z\n" + std::string(1 << 20, '1') + " 1\n"); }

std::string long_name_model()
{
  // The long name is the input and is also used in the block, so it goes through the reader and
  // into each target that the case asks for.
  std::string n(100000, 'n');
  return model(n, "z", ".names " + n + " z\n1 1\n");
}

// 100,000 distinct minterms of 17 inputs.
std::string many_rows_model()
{
  std::string ins = numbered("x", 17);
  std::string body = ".names " + ins + " z\n";
  // 17 bits give 131,072 patterns, more than 100,000, so no row is repeated.
  for (int r = 0; r < 100000; r++) {
    // Writes r in binary, highest bit first, one digit for each input: r = 5 gives fourteen zeros
    // and then 101.
    for (int b = 16; b >= 0; b--) body += ((r >> b) & 1) ? '1' : '0';
    body += " 1\n";
  }
  return model(ins, "z", body);
}

// 5,000 inputs in one block, each row with one literal.
std::string wide_block_model()
{
  std::string ins = numbered("x", 5000);
  std::string body = ".names " + ins + " z\n";
  // Ten rows, for r = 0, 500, ... 4500. Each is exactly 5,000 characters wide: for r = 500, 500
  // dashes, the 1 and 4,499 dashes. A row of another width would be refused instead of tested for
  // its size.
  for (int r = 0; r < 5000; r += 500) body += std::string(r, '-') + "1" + std::string(4999 - r, '-') + " 1\n";
  return model(ins, "z", body);
}

std::string many_inputs_model()
{
  // Only the first and the last input are used: z is x0 and x99999. The other 99,998 are declared
  // and read by nothing.
  return model(numbered("x", 100000), "z", ".names x0 x99999 z\n11 1\n");
}

// c0 -> c1 -> ... -> c100000, one equation per link.
std::string chain_model()
{
  std::string body;
  // The first pass writes the block from c0 to c1, the last the block from c99999 to c100000.
  // Every signal depends on the one before it, so code that follows dependencies by recursion
  // would go 100,000 calls deep.
  for (int i = 0; i < 100000; i++) body += ".names c" + std::to_string(i) + " c" + std::to_string(i + 1) + "\n1 1\n";
  return model("c0", "c100000", body);
}

// One run of the program: how its directory is prepared, the options it gets and what must be seen
// afterwards. The table fills the fields by position, so their order here must match the rows
// there.
struct bad_input_case
{
  // Also becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::function<void(const std::string& dir)> setup;  // makes m.blif, or not
  std::vector<std::string> options;                   // after the base name m
  int exit_code;
  std::vector<std::string> err_has;  // texts the standard error holds
  // Compared as a whole: a file too many fails the case as surely as a missing one. The input
  // counts too, when the setup makes one.
  names files;                       // the directory afterwards
  // Comes last and has a default, so that only the rows that depend on permissions need to give
  // it.
  bool unprivileged = false;         // run where permissions hold (not as root)
};

// GoogleTest finds this through the namespace of the type and prints the name of a failing case
// instead of the contents of the structure.
void PrintTo(const bad_input_case& c, std::ostream* os) { *os << c.name; }

std::function<void(const std::string&)> input(const std::string& text)
{
  // The text is captured by value, because the function is kept in the table and runs long after
  // the argument is gone.
  return [text](const std::string& dir) { write_file(dir + "/m.blif", text); };
}

// The large inputs are made only by the case that runs: ctest starts the
// program once per case.
std::function<void(const std::string&)> input_of(std::string (*make)())
{
  // Only the function pointer is captured; the text is built when the setup runs, not when the
  // table is initialised.
  return [make](const std::string& dir) { write_file(dir + "/m.blif", make()); };
}

std::function<void(const std::string&)> input_and(const std::string& text, const std::string& shell)
{
  // The file is written first, so the command can remove, replace or protect it: "rm m.blif &&
  // mkfifo m.blif" needs it to be there, and "chmod 555 ." would stop an ordinary user from
  // creating it afterwards.
  return [text, shell](const std::string& dir) {
    write_file(dir + "/m.blif", text);
    run_command(shell, dir);
  };
}

// What most refused inputs leave behind: the input and the log, with no target even though one was
// asked for.
const names only_log = {"m.blif", "m.log"};
// The option -c makes two files, the source and its header.
const names c_files = {"m.blif", "m.log", "m.c", "m.h"};
const std::string parsing_error = "parsing error in file m.blif\n";
const std::string preparse_failed = "preparsing of blif file failed ! aborting ...\n";

// Joins the message and the final line into one text, so a case that uses it also requires that
// nothing is printed between the two.
std::string syntax_error(const std::string& message) { return message + "\n" + parsing_error; }

const std::vector<bad_input_case> cases = {
    // The input file itself.
    {"MissingFile", [](const std::string&) {}, {"-c"}, 1, {"file m.blif not found\n"}, {"m.log"}},
    // There, but not a file that can be read: code 2, and why.
    {"DirectoryNamedLikeTheInput", [](const std::string& dir) { mkdir((dir + "/m.blif").c_str(), 0755); },
     {"-c"}, 2, {"file m.blif cannot be read: Is a directory\n"}, only_log},
    {"FifoNamedLikeTheInput", input_and("", "rm m.blif && mkfifo m.blif"), {"-c"}, 2,
     {"file m.blif cannot be read: not a regular file\n"}, only_log},
    // An endless input is never read.
    {"DeviceNamedLikeTheInput", input_and("", "rm m.blif && ln -s /dev/zero m.blif"), {"-c"}, 2,
     {"file m.blif cannot be read: not a regular file\n"}, only_log},
    {"UnreadableFile", input_and(small_model, "chmod 000 m.blif"), {"-c"}, 2,
     {"file m.blif cannot be read: Permission denied\n"}, only_log, true},
    // A run without a target claims no log it could not write.
    {"LogCannotBeCreatedInAReadOnlyDirectory", input_and(small_model, "chmod 555 ."), {}, 0,
     {"no target option given: nothing is written (krevin -h lists the targets)\n"}, {"m.blif"}, true},
    {"LogNameTakenByADirectory", input_and(small_model, "mkdir m.log"), {}, 0,
     {"no target option given: nothing is written (krevin -h lists the targets)\n"}, only_log},
    {"EmptyFile", input(""), {"-c"}, 1,
     {syntax_error("syntax error, unexpected $end, expecting TOKEN_model")}, only_log},
    {"BinaryGarbage", input(garbage(1 << 16)), {"-c"}, 1, {parsing_error}, only_log},
    {"OnlyNulBytes", input(std::string(4096, '\0')), {"-c"}, 1,
     {syntax_error("syntax error, unexpected $end, expecting TOKEN_model")}, only_log},
    {"NulInsideAName", input(model(std::string("a\0b", 3), "z", small_body)), {"-c"}, 1,
     {"PARSING ERROR: m.blif: line 2: signal name \"a", "holds a character that is not printable", preparse_failed},
     only_log},
    {"NulInCommentAndRow", input(model("a", "z", "# " + std::string(2, '\0') + "\n.names a z\n1" + std::string(1, '\0') + " 1\n")), {"-c"}, 0,
     {"parsing terminated ...\n"}, c_files},

    // Sizes.
    {"CommentLineOf10MB", input_of(long_comment_model), {"-c"}, 0, {"parsing terminated ...\n"}, c_files},
    {"UnmatchedLineOf10MB", input_of(long_unmatched_model), {"-c"}, 0, {"parsing terminated ...\n"}, c_files},
    {"RowOf1MBLongerThanItsNames", input_of(long_row_model), {"-c"}, 1,
     {"m.blif: line 5: error in blif definition about z variable: the row has 1048577 values, the .names block of"
      " line 4 has 2 names\n"},
     only_log},
    {"NameOf100000Characters", input_of(long_name_model), {"-c", "-vhdl", "-doc"}, 0,
     {"parsing terminated ...\n"}, {"m.blif", "m.log", "m.c", "m.h", "m.vhd", "m.doc"}},
    {"BlockOf100000Rows", input_of(many_rows_model), {}, 0, {"parsing terminated ...\n"}, only_log},
    {"BlockOf5000Inputs", input_of(wide_block_model), {"-c", "-doc"}, 0, {"parsing terminated ...\n"},
     {"m.blif", "m.log", "m.c", "m.h", "m.doc"}},
    {"Inputs100000", input_of(many_inputs_model), {"-c"}, 0, {"parsing terminated ...\n"}, c_files},
    {"ChainOf100000Equations", input_of(chain_model), {"-c"}, 0, {"parsing terminated ...\n"}, c_files},
    {"CombinationalCycle", input(model("a", "z", ".names a y x\n11 1\n.names x y\n0 1\n.names x z\n1 1\n")),
     {"-c", "-doc"}, 0,
     {"parsing terminated ...\n", "WARNING: combinational cycle: no evaluation order for signal(s) {x,y,z}"},
     {"m.blif", "m.log", "m.c", "m.h", "m.doc"}},

    // Syntax errors, one per kind of wrong token.
    {"FirstTokenNotModel", input(".end\n"), {"-c"}, 1,
     {syntax_error("m.blif: line 1: syntax error, unexpected TOKEN_end \".end\", expecting TOKEN_model")}, only_log},
    {"ModelWithoutName", input(".model\n.end\n"), {"-c"}, 1,
     {syntax_error("m.blif: line 2: syntax error, unexpected TOKEN_end \".end\", expecting TOKEN_ident")}, only_log},
    {"BlocksBeforeInputs", input(".model m\n.outputs z\n" + small_body + ".inputs a\n.end\n"), {"-c"}, 1,
     {"m.blif: line 5: syntax error, unexpected TOKEN_inputs \".inputs\"", parsing_error}, only_log},
    {"LatchOfOneName", input(model("a", "z", ".latch a\n.names a z\n1 1\n")), {"-c"}, 1,
     {"PARSING ERROR: m.blif: line 4: .latch takes: input output [type control] [initial value]", preparse_failed},
     only_log},
    {"LatchValueOutOfRange", input(model("a", "z", ".latch a r 4\n.names r z\n1 1\n")), {"-c"}, 1,
     {"PARSING ERROR: m.blif: line 4: .latch takes", preparse_failed}, only_log},
    {"LatchOfUnknownType", input(model("a", "z", ".latch a r xx clk 0\n.names r z\n1 1\n")), {"-c"}, 1,
     {"PARSING ERROR: m.blif: line 4: .latch takes", preparse_failed}, only_log},
    {"NamesWithoutNames", input(model("a", "z", ".names\n1 1\n")), {"-c"}, 1,
     {syntax_error("m.blif: line 4: syntax error, unexpected TOKEN_NL (end of line), expecting TOKEN_ident")},
     only_log},
    {"RowValueNotBinary", input(model("a", "z", ".names a z\n1 x\n")), {"-c"}, 1,
     {"PARSING ERROR: m.blif: line 5: character 'x' cannot appear in a cover row !\n", preparse_failed}, only_log},
    {"RowOfUnmatchedCharacters", input(model("a", "z", ".names a z\n1%0 1\n")), {"-c"}, 1,
     {"PARSING ERROR: m.blif: line 5: character '%' cannot appear in a cover row !\n", preparse_failed}, only_log},
    {"TokenAfterEnd", input(small_model + "junk\n"), {"-c"}, 1,
     {"preparsing file ...\n",
      syntax_error("m.blif: line 7: syntax error, unexpected TOKEN_ident \"junk\", expecting $end")},
     only_log},
    {"MissingEndAfterARowWithoutLineFeed", input(".model m\n.inputs a\n.outputs z\n.names a z\n1 1"), {"-c"}, 0,
     {"WARNING: m.blif: line 5: the file ends without .end, which ends the model there\n", "parsing terminated"},
     c_files},

    // What the reader refuses.
    {"BlockMixingOnAndOffRows", input(model("a", "z", ".names a z\n1 1\n0 0\n")), {"-c"}, 1,
     {"m.blif: line 4: error in blif definition about z variable: the .names block mixes rows with output 0 and rows "
      "with output 1\n"},
     only_log},
    {"RegisterOfTwoLatches", input(model("a b", "z", ".latch a r 0\n.latch b r 1\n.names r z\n1 1\n")), {"-c"}, 1,
     {"PARSING ERROR: m.blif: line 5: register \"r\" is already declared by the .latch line at line 4 !",
      preparse_failed},
     only_log},
    {"InputDrivenByABlock", input(model("a c", "z", ".names a c\n1 1\n.names c z\n1 1\n")), {"-c"}, 1,
     {"PARSING ERROR: m.blif: line 4: signal \"c\" is driven twice: by the .names block here and by the .inputs line"
      " at line 2 !", preparse_failed},
     only_log},
    {"RowLongerThanItsNames", input(model("a", "z", ".names a z\n1 1 1\n")), {"-c"}, 1,
     {"m.blif: line 5: error in blif definition about z variable: the row has 3 values, the .names block of line 4"
      " has 2 names\n"},
     only_log},
    // An output that nothing drives is the constant 0, as synthesis tools read it.
    {"UndrivenOutput", input(model("a", "y z", small_body)), {"-c"}, 0,
     {"WARNING: m.blif: outputs that nothing drives {y (line 3)}: they are read as the constant 0\n"},
     {"m.blif", "m.log", "m.c", "m.h"}},

    // Where the output goes.
    {"OutputDirectoryNotWritable", input_and(small_model, "chmod 555 ."), {"-c", "-doc"}, 1,
     {"cannot write file(s):\nm.c\nm.h\nm.doc\n"}, {"m.blif"}, true},
    {"TargetPathIsADirectory", input_and(small_model, "mkdir m.lus"), {"-c", "-lustre", "-esterel"}, 1,
     {"cannot write file(s):\nm.lus\n"}, {"m.blif", "m.log", "m.lus", "m.strl", "m.c", "m.h"}},
    {"ReadOnlyExistingTarget", input_and(small_model, "echo old >m.lus && chmod 444 m.lus"), {"-c", "-lustre", "-esterel"},
     1, {"cannot write file(s):\nm.lus\n"}, {"m.blif", "m.log", "m.lus", "m.strl", "m.c", "m.h"}, true},
    {"TargetOnAFullDisk", input_and(small_model, "ln -s /dev/full m.c"), {"-c", "-doc"}, 1,
     {"cannot write file(s):\nm.c\n"}, {"m.blif", "m.log", "m.c", "m.h", "m.doc"}},
};

// Has no state of its own; it only ties the cases to the test body, and each test makes its own
// directory.
class BadInput : public ::testing::TestWithParam<bad_input_case>
{
};

TEST_P(BadInput, EndsWithItsMessageAndExitCode)
{
  const bad_input_case& c = GetParam();
  std::string prefix;
  // An ordinary user is already held by the permissions, so the prefix stays empty and the command
  // runs directly.
  if (c.unprivileged && geteuid() == 0) {
    // Root reads and writes whatever the permissions say; run as nobody.
    if (run_command("command -v setpriv").exit_code != 0) GTEST_SKIP() << "needs setpriv to drop root";
    // Only the command under test loses its rights. The test itself stays root and can still
    // prepare and remove the directory. The space at the end separates the prefix from the
    // program's path.
    prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  std::string dir = make_temp_dir("bad");
  // Stops here because an empty name would turn dir + "/m.blif" into a path in the root directory.
  ASSERT_FALSE(dir.empty());
  // Another user may run the command and must be able to create files here. It has to come before
  // the setup, which may take the write permission away again with "chmod 555 .".
  chmod(dir.c_str(), 0777);
  c.setup(dir);

  std::string cmd = prefix + shell_quote(KREVIN_BIN) + " m";
  // The options are added without quoting, so those in the table must hold no spaces or characters
  // special to the shell.
  for (const std::string& o : c.options) cmd += " " + o;
  run_result r = run_command(cmd, dir);

  EXPECT_EQ(c.exit_code, r.exit_code) << r.err.substr(0, 2000);
  for (const std::string& text : c.err_has) EXPECT_NE(std::string::npos, r.err.find(text)) << text << "\nin:\n" << r.err.substr(0, 2000);
  // Directories, links and pipes made by the setup count as entries too, so they have to be in the
  // expected set.
  EXPECT_EQ(c.files, files_in(dir));
  // Written targets are whole files, not a failed stream's leftovers.
  if (c.exit_code == 0)
    for (const std::string& f : c.files)
      if (f != "m.blif" && f != "m.log") EXPECT_GT(file_size(dir + "/" + f), 0) << f;

  // A case may have left the directory read-only, and an ordinary user could then not delete the
  // files in it.
  chmod(dir.c_str(), 0755);
  run_command("rm -rf " + shell_quote(dir));
}

// Names each test after its case instead of its position, so adding a row does not rename the
// others.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<bad_input_case>& info) { return info.param.name; });

// Unmatched characters go to the log, whatever their number.
TEST(BadInputLog, TenMegabytesOfUnmatchedCharactersReachTheLog)
{
  std::string dir = make_temp_dir("badlog");
  write_file(dir + "/m.blif", long_unmatched_model());
  // No target is asked for: the model is read, the log is written and the run still ends with 0.
  run_result r = run_command(shell_quote(KREVIN_BIN) + " m", dir);
  EXPECT_EQ(0, r.exit_code) << r.err;
  // The size is exact: each of the 10,485,760 characters is logged once and nothing else is in the
  // log, neither the line ends nor the rest of the model.
  EXPECT_EQ(10L << 20, file_size(dir + "/m.log"));
  run_command("rm -rf " + shell_quote(dir));
}

// A target that cannot be written costs only itself: the next one is whole.
TEST(BadInputLog, TheTargetAfterAFailedOneIsWrittenInFull)
{
  std::string dir = make_temp_dir("badnext");
  write_file(dir + "/m.blif", small_model);
  // A run with nothing in the way gives the reference text for the second target.
  run_result good = run_command(shell_quote(KREVIN_BIN) + " m -esterel", dir);
  // Stops the test on failure, since the comparison below means nothing without a good reference.
  ASSERT_EQ(0, good.exit_code) << good.err;
  std::string expected = read_file(dir + "/m.strl");
  // The first m.strl has to go, or it could pass for the output of the second run. The directory
  // m.lus then makes the LUSTRE target impossible to open as a file.
  run_command("rm -f m.strl && mkdir m.lus", dir);
  run_result r = run_command(shell_quote(KREVIN_BIN) + " m -lustre -esterel", dir);
  // One failed target is enough for exit code 1, even though the other is complete.
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ(expected, read_file(dir + "/m.strl"));
  run_command("rm -rf " + shell_quote(dir));
}

}  // namespace
