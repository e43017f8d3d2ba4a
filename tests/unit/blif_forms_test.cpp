// The forms of BLIF that synthesis flows and benchmark sets write: each
// fixture is read with every target and must give the same files as the
// plain model it means (the plain models are what the target tests judge).
#include <gtest/gtest.h>


#include <set>
#include <string>

#include "tests/support/all_targets.h"
#include "tests/support/testutil.h"

namespace {

// One row of the table below. GiveTheFilesOfThePlainModel runs the form and the plain text through
// the same targets and compares what each run writes, so a row needs no expected output of its
// own.
struct form_case
{
  // Becomes part of the scratch directory's name and the last part of the test's name. GoogleTest
  // accepts only letters, digits and underscores there, and each name must be unique in the table.
  const char* name;
  const char* form;   // the form under test
  // The generated files are compared as text, so this model has to use the names the reader makes
  // up itself, such as q/next, q/held, q_reg or inv2[1]/n.
  const char* plain;  // the model it means, in the plain subset
  // Looked for as a substring of the error stream, so a row may give just part of a message. An
  // empty string is found in any text, so such a row asserts nothing about the stream.
  const char* err;    // a line the form writes on the error stream, or ""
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
    {"outputs_that_nothing_drives",
     ".model m\n.inputs a\n.outputs y\n.outputs z w\n.names a z n\n1- 1\n-1 1\n.latch w r 0\n.names r n y\n11 1\n.end\n",
     ".model m\n.inputs a\n.outputs y z w\n.names a z n\n1- 1\n-1 1\n.latch w r 0\n.names r n y\n11 1\n"
     ".names z\n.names w\n.end\n",
     "WARNING: m.blif: outputs that nothing drives {z (line 4),w (line 4)}: they are read as the constant 0"},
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
    // The top model is the one no other instantiates, wherever it stands.
    {"top_model_not_first",
     ".model inv\n.inputs i\n.outputs o\n.names i o\n0 1\n.end\n"
     ".model top\n.inputs a\n.outputs z\n.subckt inv i=a o=z\n.end\n",
     ".model top\n.inputs a\n.outputs z\n.names a z\n0 1\n.end\n", ""},
    // An inner name that the top model has already is made new.
    {"inner_name_taken_by_the_top_model",
     ".model top\n.inputs a\n.outputs z g[1]/t\n.subckt g i=a o=z\n.names a g[1]/t\n1 1\n.end\n"
     ".model g\n.inputs i\n.outputs o\n.names i t\n0 1\n.names t o\n1 1\n.end\n",
     ".model top\n.inputs a\n.outputs z g[1]/t\n.names a g[1]/t_1\n0 1\n.names g[1]/t_1 z\n1 1\n.names a g[1]/t\n1 1\n.end\n",
     ""},
    {"conn_and_buffer_cell", ".model m\n.inputs a\n.outputs z\n.conn a b\n.subckt BUF A=b Y=z\n.end\n",
     ".model m\n.inputs a\n.outputs z\n.names a b\n1 1\n.names b z\n1 1\n.end\n", ""},
    // Yosys's constants when the file does not define them; any other
    // signal that nothing drives is 0, with a warning.
    {"constants_of_yosys_and_undriven_signals",
     ".model m\n.inputs a\n.outputs x y z\n.names a $true x\n11 1\n.names a $false y\n1- 1\n-1 1\n"
     ".names a t z\n1- 1\n-1 1\n.end\n",
     ".model m\n.inputs a\n.outputs x y z\n.names a $true x\n11 1\n.names a $false y\n1- 1\n-1 1\n"
     ".names a t z\n1- 1\n-1 1\n.names $false\n.names $true\n1\n.names t\n.end\n",
     "WARNING: m.blif: signals that nothing drives {t (line 9)}: they are read as the constant 0"},
    {"undriven_next_state", ".model m\n.inputs a\n.outputs o\n.latch n r 0\n.names a r o\n11 1\n.end\n",
     ".model m\n.inputs a\n.outputs o\n.latch n r 0\n.names a r o\n11 1\n.names n\n.end\n",
     "WARNING: m.blif: signals that nothing drives {n (line 4)}: they are read as the constant 0"},
    // An inout port: the input, and a new output for what the model drives on it.
    {"inout_port", ".model m\n.inputs a c\n.outputs c z\n.names a c\n0 1\n.names c z\n1 1\n.end\n",
     ".model m\n.inputs a c\n.outputs c_out z\n.names a c_out\n0 1\n.names c z\n1 1\n.end\n",
     "WARNING: m.blif: line 3: c is both an input and an output (an inout port): read as the input c, and as the "
     "output c_out of what the model drives on it"},
    {"yosys_gates_in_subckt_and_gate_lines",
     ".model m\n.inputs a b s\n.outputs x y\n.subckt $_XOR_ A=a B=b Y=t\n.gate $_MUX_ A=t B=a S=s Y=x\n"
     ".subckt $_NOT_ A=t Y=y\n.end\n",
     ".model m\n.inputs a b s\n.outputs x y\n.names a b t\n10 1\n01 1\n.names t a s x\n1-0 1\n-11 1\n.names t y\n0 1\n.end\n",
     ""},
    // A flip-flop with an enable: the register and the logic of its next value.
    {"yosys_flip_flop_with_enable", ".model m\n.inputs clk d e\n.outputs q\n.subckt $_DFFE_PP_ C=clk D=d E=e Q=q\n.end\n",
     ".model m\n.inputs clk d e\n.outputs q\n.latch q/next q re clk 2\n.names d e q q/next\n11- 1\n-01 1\n.end\n",
     "registers without a known initial value {q (line 4)}"},
    {"yosys_flip_flop_of_the_global_clock", ".model m\n.inputs d\n.outputs q\n.subckt $_FF_ D=d Q=q\n.end\n",
     ".model m\n.inputs d\n.outputs q\n.latch q/next q 2\n.names d q q/next\n1- 1\n.end\n", ""},
    // An asynchronous reset is read as a synchronous one; a falling edge
    // joins the warning about clocks.
    {"yosys_asynchronous_reset_and_falling_edge",
     ".model m\n.inputs clk d r\n.outputs q p\n.subckt $_DFF_PP0_ C=clk D=d R=r Q=q\n.subckt $_DFF_N_ C=clk D=q Q=p\n.end\n",
     ".model m\n.inputs clk d r\n.outputs q p\n.latch q/next q re clk 2\n.names d r q q/next\n10- 1\n"
     ".latch p/next p fe clk 2\n.names q p p/next\n1- 1\n.end\n",
     "WARNING: m.blif: registers with an asynchronous set, reset or load {q (line 4)}: read as synchronous, they take "
     "the set, reset or load value at the next clock edge, and a pulse that does not span a clock edge is lost"},
    // A latch enabled by a signal of the model: the register of its last
    // value and the transparent path.
    {"latch_enabled_by_a_signal", ".model m\n.inputs d en\n.outputs q\n.latch d q ah en 1\n.end\n",
     ".model m\n.inputs d en\n.outputs q\n.latch q q/held 1\n.names en d q/held q\n11- 1\n0-1 1\n.end\n", ""},
    {"latch_enabled_low_by_a_cell", ".model m\n.inputs d en\n.outputs q\n.subckt $_DLATCH_N_ D=d E=en Q=q\n.end\n",
     ".model m\n.inputs d en\n.outputs q\n.latch q q/held 2\n.names d en q/held q\n10- 1\n-11 1\n.end\n",
     ""},
};

// Empty because each run makes its own directories; the class only ties the parameter type to the
// suite. The body of TEST_P runs once for each row that INSTANTIATE_TEST_SUITE_P hands over.
class Forms : public ::testing::TestWithParam<form_case>
{
};

// What a run wrote besides the model and its log.
std::set<std::string> written_in(const std::string& dir)
{
  // Both suites use this: Forms compares the sets of two directories, and Refusals expects the set
  // to be empty.
  std::set<std::string> found = files_in(dir);
  // The input differs between form and plain by design, and the log repeats warnings that only the
  // form may cause, so neither can take part in the comparison. Erasing a name that is not in the
  // set does nothing, so a run without a log is fine too.
  found.erase("m.blif");
  found.erase("m.log");
  return found;
}

// Writes the text as m.blif into dir, which the caller has already made, and runs there with the
// optimization level and every target. Form and plain both go by the base name m, so their outputs
// have the same file names and can be paired.
run_result run_all_targets(const std::string& dir, const std::string& blif, const std::string& level)
{
  write_file(dir + "/m.blif", blif);
  std::vector<std::string> args = {"m", level};
  // The list of targets is shared through all_targets.h, so a target added to it is checked here
  // for each form without a change to this test.
  args.insert(args.end(), kEveryTarget.begin(), kEveryTarget.end());
  return run_krevin(args, dir);
}

TEST_P(Forms, GiveTheFilesOfThePlainModel)
{
  // A reference into the parameter that GoogleTest holds for this test, so nothing is copied.
  const form_case& c = GetParam();
  scratch_dir dir(std::string("forms_") + c.name);
  // Each level gets its own pair of directories, such as form-O0 and plain-O0, so files left by
  // one level cannot hide that the other wrote none.
  for (const char* level : {"-O0", "-O2"}) {
    std::string form_dir = dir.path + "/form" + level, plain_dir = dir.path + "/plain" + level;
    // The directories have to exist before run_all_targets writes m.blif into them. The paths go
    // through a shell, hence the quoting.
    run_command("mkdir -p " + shell_quote(form_dir) + " " + shell_quote(plain_dir));
    run_result form = run_all_targets(form_dir, c.form, level);
    run_result plain = run_all_targets(plain_dir, c.plain, level);
    // The exit code is held against the plain run, not against 0. The form's error stream is
    // printed on a mismatch, since that is where the reader explains itself.
    EXPECT_EQ(plain.exit_code, form.exit_code) << form.err;
    EXPECT_NE(std::string::npos, form.err.find(c.err)) << form.err;
    std::set<std::string> written = written_in(plain_dir);
    // Fatal on purpose: the loop below opens each name in both directories, which makes sense only
    // when the two sets are equal.
    ASSERT_EQ(written, written_in(form_dir));
    // Guards against an empty success: if both runs wrote nothing, the two sets would be equal and
    // the loop would compare no file at all.
    EXPECT_TRUE(written.count("m.doc") && written.count("m.tex")) << "the documents take any name";
    for (const std::string& f : written) {
      std::string got = read_file(form_dir + "/" + f), want = read_file(plain_dir + "/" + f);
      // Only the two documents can show that an initial value is unknown. The code targets reset
      // such a register to 0, so their files must match the plain model, which says 0.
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

// The generator names each test after its row instead of an index, so a failure reads
// Reader/Forms.GiveTheFilesOfThePlainModel/inout_port and a filter can pick one form.
INSTANTIATE_TEST_SUITE_P(Reader, Forms, ::testing::ValuesIn(form_cases),
                         [](const ::testing::TestParamInfo<form_case>& i) { return std::string(i.param.name); });

// Files the reader refuses, each with what its message says.
struct refusal_case
{
  const char* name;
  const char* text;
  // Also a substring of the error stream. Where it ends in a newline it fixes the end of the
  // message line too; where it stops earlier, the rest of the wording is left open.
  const char* err;
};

const refusal_case refusal_cases[] = {
    {"unknown_directive", ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.foo bar\n.end\n",
     "m.blif: line 6: unknown directive .foo\n"},
    {"gate_needs_a_library", ".model m\n.inputs a\n.outputs z\n.gate nand2 A=a B=a O=z\n.end\n",
     "m.blif: line 4: .gate nand2: this directive needs a cell library (--cells FILE); nand2 is neither a model of "
     "this file nor a Yosys cell !"},
    {"mlatch_needs_a_library", ".model m\n.inputs a\n.outputs z\n.mlatch dff D=a Q=z clk 0\n.end\n",
     "m.blif: line 4: .mlatch dff: this directive needs a cell library"},
    {"search_of_another_file", ".model m\n.search lib.blif\n.end\n",
     "m.blif: line 2: .search lib.blif: models of other files are not read"},
    {"undefined_model", ".model m\n.inputs a\n.outputs z\n.subckt nowhere x=a y=z\n.end\n",
     "m.blif: line 4: .subckt nowhere: model nowhere is not defined in this file !\n"},
    {"tri_state_cell", ".model m\n.inputs a e\n.outputs z\n.subckt $_TBUF_ A=a E=e Y=z\n.end\n",
     "m.blif: line 4: .subckt $_TBUF_: model $_TBUF_ is not defined in this file !\n --> $_TBUF_ is not one of Yosys's"
     " internal cells that the reader knows (a tri-state $_TBUF_ has no boolean value)"},
    {"port_of_no_cell", ".model m\n.inputs a\n.outputs z\n.subckt $_NOT_ A=a Q=z\n.end\n",
     "m.blif: line 4: .subckt $_NOT_: \"Q\" is not a port of cell $_NOT_ !"},
    {"port_bound_twice", ".model m\n.inputs a\n.outputs z\n.subckt p x=a x=a y=z\n.end\n.model p\n.inputs x\n"
     ".outputs y\n.names x y\n1 1\n.end\n",
     "m.blif: line 4: .subckt p: port x is bound twice !"},
    {"model_defined_twice", ".model m\n.inputs a\n.outputs z\n.subckt p x=a y=z\n.end\n.model p\n.end\n.model p\n.end\n",
     "m.blif: line 8: model p is defined twice: here and at line 6 !"},
    {"instance_of_a_black_box", ".model m\n.inputs a\n.outputs z\n.subckt bb x=a y=z\n.end\n.model bb\n.inputs x\n"
     ".outputs y\n.blackbox\n.end\n",
     "m.blif: line 4: .subckt bb: model bb is a black box (.blackbox at line 9): it has no logic to read !"},
    {"latch_enabled_by_the_clock", ".model m\n.inputs d\n.outputs q\n.latch d q ah NIL 0\n.end\n",
     "m.blif: line 4: .latch d q ah NIL: a latch enabled by the clock NIL is transparent for half of every cycle, which "
     "no step of a synchronous automaton shows; only a latch enabled by a signal of the model is read !"},
    {"latch_enabled_by_the_clock_of_a_register",
     ".model m\n.inputs d clk\n.outputs q p\n.latch d p re clk 0\n.subckt $_DLATCH_P_ D=d E=clk Q=q\n.end\n",
     "m.blif: line 5: .subckt $_DLATCH_P_: a latch enabled by the clock clk is transparent"},
    {"latch_enabled_by_a_declared_clock", ".model m\n.inputs d clk\n.outputs q\n.clock clk\n.latch d q al clk\n.end\n",
     "m.blif: line 5: .latch d q al clk: a latch enabled by the clock clk is transparent"},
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
    {"syntax_error_names_line_and_token", ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n.names\n",
     "m.blif: line 7: syntax error, unexpected TOKEN_names \".names\", expecting $end\n"},
};

// A fixture class has one parameter type, so the refusals need a class of their own beside Forms.
class Refusals : public ::testing::TestWithParam<refusal_case>
{
};

// Each row must end with exit code 1, its message on the error stream, and no output file.
TEST_P(Refusals, NameFileLineAndCause)
{
  const refusal_case& c = GetParam();
  scratch_dir dir(std::string("refusal_") + c.name);
  write_file(dir.path + "/m.blif", c.text);
  // Two targets are asked for, code and documents, so that the check for written files covers more
  // than one writer.
  run_result r = run_krevin({"m", "-c", "-doc"}, dir.path);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find(c.err)) << r.err;
  // written_in leaves out m.blif and m.log, so a log from the refused run is allowed; a partial
  // m.c or m.doc is not.
  EXPECT_TRUE(written_in(dir.path).empty());
}

INSTANTIATE_TEST_SUITE_P(Reader, Refusals, ::testing::ValuesIn(refusal_cases),
                         [](const ::testing::TestParamInfo<refusal_case>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// --top chooses the model by name; a name the file lacks is refused.
TEST(TopModel, ChosenByNameOrRefused)
{
  scratch_dir dir("top_model");
  // The two models have the same ports and differ only in logic: a inverts, b copies. Neither
  // instantiates the other, so both could be the top model, and the output tells which one was
  // read.
  const std::string two = ".model a\n.inputs i\n.outputs o\n.names i o\n0 1\n.end\n"
                          ".model b\n.inputs i\n.outputs o\n.names i o\n1 1\n.end\n";
  run_command("mkdir -p " + shell_quote(dir.path + "/plain"));
  write_file(dir.path + "/m.blif", two);
  // The reference holds model b alone under the same file name, in a subdirectory, so that both
  // runs write m.doc, m.c and m.h and the texts can be compared directly.
  write_file(dir.path + "/plain/m.blif", ".model b\n.inputs i\n.outputs o\n.names i o\n1 1\n.end\n");
  run_result chosen = run_krevin({"m", "--top", "b", "-doc", "-c"}, dir.path);
  // Fatal, because the comparison below reads files that only a successful run writes.
  ASSERT_EQ(0, chosen.exit_code) << chosen.err;
  ASSERT_EQ(0, run_krevin({"m", "-doc", "-c"}, dir.path + "/plain").exit_code);
  // This has to come before the next run in the same directory, which writes m.doc again from the
  // other model.
  for (const char* f : {"m.doc", "m.c", "m.h"}) EXPECT_EQ(read_file(dir.path + "/plain/" + f), read_file(dir.path + "/" + f)) << f;
  // Without the option the first model that none instantiates is read.
  ASSERT_EQ(0, run_krevin({"m", "-doc"}, dir.path).exit_code);
  // The default choice is a, the inverter, so its document must differ from the one of b.
  EXPECT_NE(read_file(dir.path + "/plain/m.doc"), read_file(dir.path + "/m.doc"));

  // The file has only a and b. The message must name the missing model and list those that exist.
  run_result missing = run_krevin({"m", "--top", "c", "-doc"}, dir.path);
  EXPECT_EQ(1, missing.exit_code);
  EXPECT_NE(std::string::npos, missing.err.find("PARSING ERROR: m.blif: --top c: the file has no model c (its models: {a,b}) !\n"))
      << missing.err;
  // The option stands last so that no word follows it that could be taken for the model's name.
  run_result bare = run_krevin({"m", "-doc", "--top"}, dir.path);
  EXPECT_EQ(1, bare.exit_code);
  EXPECT_NE(std::string::npos, bare.err.find("`--top' needs the name of a model of the file")) << bare.err;
}

// A warning lists ten names at most; the log has them all.
TEST(LongLists, TenNamesInTheWarningAllInTheLog)
{
  scratch_dir dir("long_lists");
  std::string blif = ".model m\n.inputs a\n.outputs z\n";
  for (int k = 0; k < 12; k++) blif += ".latch a r" + std::to_string(k) + "\n";
  // Only r11 reaches the output. The others feed nothing, and the warning is still expected to
  // list them.
  blif += ".names r11 z\n1 1\n.end\n";
  write_file(dir.path + "/m.blif", blif);
  run_result r = run_krevin({"m", "-doc"}, dir.path);
  ASSERT_EQ(0, r.exit_code) << r.err;
  // Builds the two expected lists side by side: shown for the error stream, all for the log.
  std::string shown = "{", all = "{";
  for (int k = 0; k < 12; k++) {
    const std::string item = "r" + std::to_string(k) + " (line " + std::to_string(k + 4) + ")";
    if (k < 10) shown += item + ",";
    // Here the comma goes before each item but the first, so the full list can be closed with a
    // brace directly.
    all += (k ? "," : "") + item;
  }
  const std::string tail = ": the documents write it ???, the code targets reset them to 0\n";
  // The escaped bytes are the UTF-8 form of the ellipsis character. The total of 12 follows the
  // brace, so a reader of the short list knows how much was cut.
  EXPECT_NE(std::string::npos, r.err.find("WARNING: m.blif: registers without a known initial value " + shown +
                                          "\xE2\x80\xA6} (12 in all, every one in the log)" + tail))
      << r.err;
  // The log must have the same warning with all twelve names and without the ellipsis and the
  // count.
  EXPECT_NE(std::string::npos,
            read_file(dir.path + "/m.log").find("WARNING: m.blif: registers without a known initial value " + all + "}" + tail));
}

// Rows that the standard reading takes otherwise are reported with their
// line; the reading stays.
TEST(CoverRows, OfAnotherFormAreReported)
{
  scratch_dir dir("cover_rows");
  write_file(dir.path + "/m.blif",
             ".model m\n.inputs a b\n.outputs x y z\n.names a b x\n1 0\n.names a b y\n1 0 1\n.names a b z\n11 -\n.end\n");
  run_result r = run_krevin({"m", "-doc"}, dir.path);
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("WARNING: m.blif: cover rows without an output value {\"1 0\" of x (line 5)}: each is read as its inputs "
            "with the output 1 (the standard form is the input part, a blank and the output value)\n"
            "WARNING: m.blif: cover rows with the output value \"-\" {\"11 -\" of z (line 9)}: read as 1\n"
            "WARNING: m.blif: cover rows that are not the input part, a blank and the output value {\"1 0 1\" of y "
            "(line 7)}: their values are read in order, the last one as the output\n"
            "parsing terminated ...\n",
            r.err);
}

}  // namespace

namespace {

// A chain of 20,000 models is flattened without a recursion; a hierarchy
// that doubles at each of 30 levels (a billion instances from 2 KB) ends
// with a message naming the instance, as does one that passes the budget of
// instances without making any text.
TEST(Hierarchy, DeepIsReadExplodingEndsWithAMessage)
{
  scratch_dir dir("hierarchy_depth");
  // Each model only passes i and o on to the next one, and the last inverts. Flattened, all 20,000
  // levels must come down to a single inversion, which the document shows as "z = not a;".
  std::string deep = ".model top\n.inputs a\n.outputs z\n.subckt m1 i=a o=z\n.end\n";
  // Deep enough that a reader calling itself once per level would put 20,000 frames on the stack.
  const int levels = 20000;
  for (int k = 1; k < levels; k++)
    deep += ".model m" + std::to_string(k) + "\n.inputs i\n.outputs o\n.subckt m" + std::to_string(k + 1) + " i=i o=o\n.end\n";
  deep += ".model m" + std::to_string(levels) + "\n.inputs i\n.outputs o\n.names i o\n0 1\n.end\n";
  write_file(dir.path + "/deep.blif", deep);
  run_result r = run_krevin({"deep", "-doc"}, dir.path);
  // Only the first 2000 characters are printed, since messages about so deep a hierarchy could be
  // very long.
  ASSERT_EQ(0, r.exit_code) << r.err.substr(0, 2000);
  EXPECT_NE(std::string::npos, read_file(dir.path + "/deep.doc").find("z = not a;"));

  // The two variants aim at two separate limits. With logic, the pair of instances in each model
  // is chained through t and m30 holds a cover, so the flat text grows until the limit on bytes
  // stops it. Without logic no text is made, and only the count of instances can end the reading.
  for (const bool with_logic : {true, false}) {
    std::string doubling = ".model top\n.inputs a\n.outputs z\n.subckt m1 i=a o=z\n.end\n";
    // Models m1 to m29 each instantiate the next one twice, so level k has 2^(k-1) instances: 1,
    // 2, 4 and so on up to 2^29 of m30, in all 2^30 - 1. The file itself stays small, as it has
    // one short model per level.
    for (int k = 1; k < 30; k++)
      doubling += ".model m" + std::to_string(k) + "\n.inputs i\n.outputs o\n.subckt m" + std::to_string(k + 1) +
                  " i=i o=" + (with_logic ? "t" : "o") + "\n.subckt m" + std::to_string(k + 1) + " i=" +
                  (with_logic ? "t" : "i") + " o=o\n.end\n";
    // Without logic m30 has ports but no body, so flattening it adds nothing to the text.
    doubling += std::string(".model m30\n.inputs i\n.outputs o\n") + (with_logic ? ".names i o\n0 1\n" : "") + ".end\n";
    write_file(dir.path + "/doubling.blif", doubling);
    r = run_krevin({"doubling", "-doc"}, dir.path);
    EXPECT_EQ(1, r.exit_code);
    // Each variant must fail at its own limit; 4194304 is 2^22. Both messages give the path of the
    // instance reached, starting with m1[1], and in the first one a long path is cut with an
    // ellipsis after five levels.
    EXPECT_NE(std::string::npos, r.err.find(with_logic ? " bytes of flat text, at the instance m1[1]/m2[1]/m3[1]/m4[1]/m5[1]/\xE2\x80\xA6/"
                                                       : "the hierarchy has more than 4194304 instances, at the instance m1[1]/"))
        << r.err;
  }
}

}  // namespace
