// The forms of BLIF that synthesis flows and benchmark sets write: each
// fixture is read with every target and must give the same files as the
// plain model it means (the plain models are what the target tests judge).
#include <gtest/gtest.h>

#include <dirent.h>

#include <set>
#include <string>

#include "tests/support/all_targets.h"
#include "tests/support/testutil.h"

namespace {

// Two tables of BLIF text drive two parameterised suites that run the program in scratch
// directories. A form and its plain model are each written as m.blif in a directory of their own
// and run with the same targets and level; then the generated files are compared by name and
// afterwards by content. A refused text must instead give exit code 1, the message of its row and
// no generated file. Both suites use files_in, which leaves out the input itself, so a new case
// needs only a new table row.
struct form_case
{
  // Serves both as the scratch directory's suffix and as the googletest parameter name, so it must
  // be unique in the table and hold only letters, digits and underscores.
  const char* name;
  const char* form;   // the form under test
  const char* plain;  // the model it means, in the plain subset
  const char* err;    // a line the form writes on the error stream, or ""
  // The default lets a row stop after err. Setting it turns the check of m.doc and m.tex around:
  // they must then differ from the plain model's, while the other files must still be equal.
  bool unknown_initial_values = false;  // the documents write "???" where the plain model says 0
};

const form_case form_cases[] = {
    {"declarations_repeated_and_empty",
     ".model m\n.inputs a\n.outputs\n.inputs b\n.outputs z\n.names a b z\n11 1\n.end\n",
     ".model m\n.inputs a b\n.outputs z\n.names a b z\n11 1\n.end\n", ""},
    {"directives_without_logic",
     ".model m\n.inputs a b\n.outputs z\n.clock clk\n.wire_load_slope 0.00\n.default_input_arrival 0 0\n"
     ".input_arrival a 1.0 \\\n 1.0\n.area 12\n.names a b z\n11 1\n.attr src \"x.v:3\"\n.cname g1\n.end\n",
     ".model m\n.inputs a b\n.outputs z\n.names a b z\n11 1\n.end\n", ""},
    {"latch_types_and_controls",
     ".model m\n.inputs a clk\n.outputs z\n.latch a r re clk 1\n.latch r s fe clk 0\n.names r s z\n11 1\n.end\n",
     ".model m\n.inputs a clk\n.outputs z\n.latch a r 1\n.latch r s 0\n.names r s z\n11 1\n.end\n",
     "registers name different clocks or types {re clk (line 4),fe clk (line 5)}"},
    {"latch_initial_values_unknown",
     ".model m\n.inputs a\n.outputs z\n.latch a r 2\n.latch r s 3\n.latch s t\n.names r s t z\n111 1\n.end\n",
     ".model m\n.inputs a\n.outputs z\n.latch a r 0\n.latch r s 0\n.latch s t 0\n.names r s t z\n111 1\n.end\n",
     "registers without a known initial value {r (line 4),s (line 5),t (line 6)}", true},
    {"external_dont_cares_skipped",
     ".model m\n.inputs a b\n.outputs z\n.names a b z\n11 1\n.exdc\n.inputs a b\n.outputs z\n.names a b z\n00 1\n.end\n",
     ".model m\n.inputs a b\n.outputs z\n.names a b z\n11 1\n.end\n",
     "line 6: .exdc section skipped: its external don't-cares are not used"},
    {"end_of_file_ends_the_model", ".model m\n.inputs a\n.outputs z\n.names a z\n0 1",
     ".model m\n.inputs a\n.outputs z\n.names a z\n0 1\n.end\n",
     "line 5: the file ends without .end, which ends the model there"},
    {"register_that_is_an_output",
     ".model m\n.inputs a\n.outputs q\n.latch n q 1\n.names a q n\n10 1\n01 1\n.end\n",
     ".model m\n.inputs a\n.outputs q\n.latch n q_reg 1\n.names q_reg q\n1 1\n.names a q n\n10 1\n01 1\n.end\n", ""},
    {"constant_without_rows_and_tool_names",
     ".model m\n.inputs a\n.outputs z\n.names $undef\n.names a $undef z\n1- 1\n.end\n",
     ".model m\n.inputs a\n.outputs z\n.names $undef\n.names a $undef z\n1- 1\n.end\n", ""},
    {"subcircuits_flattened",
     ".model top\n.inputs a b c\n.outputs s co\n.subckt half x=a y=b s=t c=c1\n.subckt half x=t y=c s=s c=c2\n"
     ".names c1 c2 co\n1- 1\n-1 1\n.end\n"
     ".model half\n.inputs x y\n.outputs s c\n.names x y s\n10 1\n01 1\n.subckt and2 p=x q=y r=c\n.end\n"
     ".model and2\n.inputs p q\n.outputs r\n.names p q r\n11 1\n.end\n",
     ".model top\n.inputs a b c\n.outputs s co\n.names a b t\n10 1\n01 1\n.names a b c1\n11 1\n"
     ".names t c s\n10 1\n01 1\n.names t c c2\n11 1\n.names c1 c2 co\n1- 1\n-1 1\n.end\n", ""},
    {"subcircuit_inner_signals_named_by_instance",
     ".model top\n.inputs a\n.outputs z\n.subckt inv2 i=a o=z\n.end\n"
     ".model inv2\n.inputs i\n.outputs o\n.names i n\n0 1\n.names k\n1\n.names n k o\n11 1\n.end\n",
     ".model top\n.inputs a\n.outputs z\n.names a inv2[1]/n\n0 1\n.names inv2[1]/k\n1\n.names inv2[1]/n inv2[1]/k z\n11 1\n"
     ".end\n",
     ""},
};

// Holds no state: it only ties the suite to its row type, and each test body makes its own scratch
// directory.
class Forms : public ::testing::TestWithParam<form_case>
{
};

// Returns a sorted set, so two directories compare equal whatever order the file system lists them
// in. m.blif is left out because it differs between form and plain model by design, and m.log is
// kept out of the comparison too.
std::set<std::string> files_in(const std::string& dir)
{
  std::set<std::string> found;
  // A directory that cannot be opened gives an empty set, not an error.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      // Copied into a string because the next readdir may overwrite the entry.
      std::string n = e->d_name;
      if (n != "." && n != ".." && n != "m.blif" && n != "m.log") found.insert(n);
    }
    closedir(d);
  }
  return found;
}

// Both sides of a comparison use the base name m, so file names, and any text derived from the
// base name, cannot differ for that reason. The level comes before the targets on the command
// line.
run_result run_all_targets(const std::string& dir, const std::string& blif, const std::string& level)
{
  write_file(dir + "/m.blif", blif);
  std::vector<std::string> args = {"m", level};
  args.insert(args.end(), kEveryTarget.begin(), kEveryTarget.end());
  return run_krevin(args, dir);
}

// The plain run is the reference: nothing here judges its content, only that the form leads to the
// same result at both levels.
TEST_P(Forms, GiveTheFilesOfThePlainModel)
{
  const form_case& c = GetParam();
  scratch_dir dir(std::string("forms_") + c.name);
  for (const char* level : {"-O0", "-O2"}) {
    // The level is part of the directory name, as in form-O0 and plain-O2, so files left by one
    // level cannot be taken for those of the other.
    std::string form_dir = dir.path + "/form" + level, plain_dir = dir.path + "/plain" + level;
    run_command("mkdir -p " + shell_quote(form_dir) + " " + shell_quote(plain_dir));
    run_result form = run_all_targets(form_dir, c.form, level);
    run_result plain = run_all_targets(plain_dir, c.plain, level);
    // Compared with the plain run rather than with 0; the check for documents below catches two
    // runs that both fail without writing anything.
    EXPECT_EQ(plain.exit_code, form.exit_code) << form.err;
    // A substring match, so the form may write more on the error stream than the row names.
    EXPECT_NE(std::string::npos, form.err.find(c.err)) << form.err;
    std::set<std::string> written = files_in(plain_dir);
    // Fatal, because the loop below reads each name from both directories and would otherwise
    // compare files that one side lacks.
    ASSERT_EQ(written, files_in(form_dir));
    EXPECT_TRUE(written.count("m.doc") && written.count("m.tex")) << "the documents take any name";
    for (const std::string& f : written) {
      std::string got = read_file(form_dir + "/" + f), want = read_file(plain_dir + "/" + f);
      bool document = f == "m.doc" || f == "m.tex";
      if (c.unknown_initial_values && document) {
        EXPECT_NE(want, got) << f;
        EXPECT_NE(std::string::npos, got.find("???")) << f;
      } else {
        EXPECT_EQ(want, got) << f << " at " << level;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Reader, Forms, ::testing::ValuesIn(form_cases),
                         [](const ::testing::TestParamInfo<form_case>& i) { return std::string(i.param.name); });

// Files the reader refuses, each with what its message says.
struct refusal_case
{
  const char* name;
  const char* text;
  // Matched as a substring: a row ending in a newline also fixes where the message line ends,
  // while the others leave the rest of the line open.
  const char* err;
};

const refusal_case refusal_cases[] = {
    {"unknown_directive", ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.foo bar\n.end\n",
     "m.blif: line 6: unknown directive .foo\n"},
    {"gate_needs_a_library", ".model m\n.inputs a\n.outputs z\n.gate nand2 A=a B=a O=z\n.end\n",
     "m.blif: line 4: .gate nand2: this directive needs a cell library"},
    {"mlatch_needs_a_library", ".model m\n.inputs a\n.outputs z\n.mlatch dff D=a Q=z clk 0\n.end\n",
     "m.blif: line 4: .mlatch dff: this directive needs a cell library"},
    {"search_of_another_file", ".model m\n.search lib.blif\n.end\n",
     "m.blif: line 2: .search lib.blif: models of other files are not read"},
    {"undefined_model", ".model m\n.inputs a\n.outputs z\n.subckt nowhere x=a y=z\n.end\n",
     "m.blif: line 4: .subckt nowhere: model nowhere is not defined in this file !\n"},
    {"yosys_register_cell", ".model m\n.inputs clk d\n.outputs q\n.subckt $_DFF_P_ C=clk D=d Q=q\n.end\n",
     "model $_DFF_P_ is not defined in this file !\n --> it is a register cell of Yosys: run \"dfflegalize -cell "
     "$_DFF_P_ x\" before write_blif"},
    {"instantiation_cycle",
     ".model m\n.inputs a\n.outputs z\n.subckt p x=a y=z\n.end\n.model p\n.inputs x\n.outputs y\n.subckt q u=x v=y\n"
     ".end\n.model q\n.inputs u\n.outputs v\n.subckt p x=u y=v\n.end\n",
     "m.blif: line 14: .subckt p: model p instantiates itself (m -> p -> q -> p) !"},
    {"binding_of_no_port", ".model m\n.inputs a\n.outputs z\n.subckt p w=a\n.end\n.model p\n.inputs x\n.end\n",
     "m.blif: line 4: .subckt p: \"w\" is not a port of model p !"},
    {"two_blocks_of_one_signal", ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.names a z\n0 1\n.end\n",
     "m.blif: line 6: signal \"z\" is driven twice: by the .names block here and by the .names block at line 4 !"},
    {"block_of_a_register", ".model m\n.inputs a\n.outputs z\n.latch a r 0\n.names a r\n1 1\n.names r z\n1 1\n.end\n",
     "m.blif: line 5: signal \"r\" is driven twice: by the .names block here and by the .latch line at line 4 !"},
    {"register_that_is_an_input", ".model m\n.inputs a q\n.outputs z\n.latch a q 0\n.names q z\n1 1\n.end\n",
     "m.blif: line 4: signal \"q\" is driven twice: by the .latch line here and by the .inputs line at line 2 !"},
    {"bad_row_character", ".model m\n.inputs a b\n.outputs z\n.names a b z\n1%0 1\n.end\n",
     "m.blif: line 5: character '%' cannot appear in a cover row !"},
    {"input_that_is_an_output", ".model m\n.inputs a c\n.outputs c\n.names a c\n1 1\n.end\n",
     "PARSING ERROR: sets of inputs and outputs are not exclusive !\n --> Found Signal(s): {c}\n"},
    {"syntax_error_names_line_and_token", ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n.names\n",
     "m.blif: line 7: syntax error, unexpected TOKEN_names \".names\", expecting $end\n"},
};

class Refusals : public ::testing::TestWithParam<refusal_case>
{
};

// Checks the message and also that a refusal leaves nothing behind.
TEST_P(Refusals, NameFileLineAndCause)
{
  const refusal_case& c = GetParam();
  scratch_dir dir(std::string("refusal_") + c.name);
  write_file(dir.path + "/m.blif", c.text);
  // Targets are requested so that a refusal coming after output has begun would leave files for
  // the last check to find.
  run_result r = run_krevin({"m", "-c", "-doc"}, dir.path);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find(c.err)) << r.err;
  // The m.blif written above does not count, since files_in skips it.
  EXPECT_TRUE(files_in(dir.path).empty());
}

INSTANTIATE_TEST_SUITE_P(Reader, Refusals, ::testing::ValuesIn(refusal_cases),
                         [](const ::testing::TestParamInfo<refusal_case>& i) { return std::string(i.param.name); });

}  // namespace
