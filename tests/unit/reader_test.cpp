// The BLIF reader: pre-parse sets and checks, the grammar's verdicts and
// messages, the conversion of .names blocks and the initial values.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "automaton/b_automaton.h"
#include "blif/lex_blif.h"
#include "blif/parse_blif.h"
#include "tests/support/testutil.h"

namespace {

// Names are parted by one blank with none at the end, so n = 0 gives "" and a case states an empty
// list as "". The order is the one stored in the declaration; nothing is sorted here, which is
// what lets the cases check order as well as content.
std::string join(const String* names, int n)
{
  std::string r;
  for (int i = 0; i < n; i++) r += (i ? " " : "") + names[i];
  return r;
}

// ---- pre-parse

struct preparse_case
{
  // Becomes the end of the test's name, so it has to be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  const char* text;
  // Expected preparse_ok. With 0 the test ends before the five lists below are compared, so a
  // rejected case leaves them empty; err is compared either way.
  int ok;
  const char* inputs;
  const char* outputs;
  const char* locals;
  const char* registers;    // register list, in .latch order
  const char* next_states;  // next-state list, in .latch order
  const char* err;          // everything written on the error stream
};

class PreparseCases : public ::testing::TestWithParam<preparse_case>
{
};

std::string expected_err(const preparse_case& c);

// The return value is 1 even for the rejected cases; the verdict is in preparse_ok. The error
// stream is compared whole, so a case that expects "" also asserts that no warning was given.
TEST_P(PreparseCases, SetsAndVerdict)
{
  const preparse_case& c = GetParam();
  class_blif_parser reader;
  // The cases are models without their end, which ends them all the same.
  std::string text = c.text;
  // Looks for .end anywhere in the text. The case words_after_end brings its own, so its "x y"
  // stays behind the end of the model instead of being closed by a second one.
  if (text.find(".end") == std::string::npos) text += ".end\n";
  std::istringstream in(text);
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, blif_preparse_stream(reader, in));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(expected_err(c), err);
  EXPECT_EQ(c.ok, reader.preparse_ok);
  // A rejected model has no declaration, and the comparisons below would dereference it.
  if (!c.ok) {
    EXPECT_EQ(nullptr, reader.declaration);
    return;
  }
  // These stop the test rather than just note a failure, because d is bound to the declaration
  // right after.
  ASSERT_NE(nullptr, reader.declaration);
  ASSERT_NE(nullptr, reader.initial_values);
  const b_autom_dec& d = *reader.declaration;
  EXPECT_EQ(c.inputs, join(d.input_names, d.nb_inputs));
  EXPECT_EQ(c.outputs, join(d.output_names, d.nb_outputs));
  EXPECT_EQ(c.locals, join(d.local_names, d.nb_locals));
  EXPECT_EQ(c.registers, join(d.state_var_names, d.nb_state_vars));
  // Runs over nb_state_vars too: entry i is the next state of register i. In
  // latch_lists_keep_line_order "r2 r1" goes with "n2 n1", so sorting just one of the lists would
  // pair registers with the wrong signals.
  EXPECT_EQ(c.next_states, join(d.next_state_var_names, d.nb_state_vars));
}

const preparse_case preparse_cases[] = {
    {"inputs_in_ascending_order", ".model m\n.inputs b a\n.outputs z\n.names a z\n1 1\n", 1, "a b", "z", "", "", "", ""},
    {"byte_order_upper_case_first", ".model m\n.inputs a B _c\n", 1, "B _c a", "", "", "", "", ""},
    // A port in both lists is an inout port: the input, and an output only when the model drives it.
    {"inputs_and_outputs_overlap", ".model m\n.inputs a c\n.outputs c\n", 1, "a c", "", "", "", "",
     "WARNING: line 3: c is both an input and an output (an inout port): read as the input c; nothing in the model "
     "drives it\n"},
    {"locals_from_names_blocks", ".model m\n.names a b t\n1- 1\n", 1, "", "", "a b t", "", "", "WARNING: signals that nothing drives {a (line 2),b (line 2)}: they are read as the constant 0\n"},
    {"declared_names_are_not_locals", ".model m\n.inputs a\n.outputs z\n.names a t z\n11 1\n", 1, "a", "z", "t",
     "", "", "WARNING: signals that nothing drives {t (line 4)}: they are read as the constant 0\n"},
    {"register_used_before_its_latch", ".model m\n.names r x\n1 1\n.latch x r 0\n", 1, "", "", "", "r", "x", ""},
    {"latch_lists_keep_line_order", ".model m\n.latch n2 r2 0\n.latch n1 r1 1\n", 1, "", "", "", "r2 r1", "n2 n1",
     "WARNING: signals that nothing drives {n1 (line 3),n2 (line 2)}: they are read as the constant 0\n"},
    {"comment_adds_nothing", ".model m\n# uses .names x\n.names a y\n1 1\n", 1, "", "", "a y", "", "", "WARNING: signals that nothing drives {a (line 3)}: they are read as the constant 0\n"},
    {"continued_inputs", ".model m\n.inputs a \\\nb\n", 1, "a b", "", "", "", "", ""},
    {"no_model_collects_nothing", ".inputs a\n.names a b\n1 1\n", 1, "", "", "", "", "", ""},
    {"words_after_end", ".model m\n.end\nx y\n", 1, "", "", "", "", "", "preparsing file ...\n"},
    {"model_name_is_free", ".model s27.bench\n.inputs a\n", 1, "a", "", "", "", "", ""},
    {"repeated_and_empty_declarations_add_up", ".model m\n.inputs a\n.outputs\n.inputs b\n.outputs z\n.names a z\n1 1\n", 1, "a b",
     "z", "", "", "", ""},
    {"latch_control_is_no_signal", ".model m\n.latch n r re clk 0\n", 1, "", "", "", "r", "n", "WARNING: signals that nothing drives {n (line 2)}: they are read as the constant 0\n"},
    {"chained_registers", ".model m\n.inputs i\n.latch i a 0\n.latch a b 0\n", 1, "i", "", "", "a b", "i a", ""},
    // A name is any run of printable characters; in a header "0", "1" and "-" are names too.
    {"names_of_any_printable_characters", ".model m\n.inputs a[3] v5.4\n.latch n.1 r<0> 0\n.names a[3] \\\n x.y\n1 1\n",
     1, "a[3] v5.4", "", "x.y", "r<0>", "n.1", "WARNING: signals that nothing drives {n.1 (line 3)}: they are read as the constant 0\n"},
    {"header_words_that_look_like_values", ".model m\n.names 0 1 - 2\n111 1\n", 1, "", "", "- 0 1 2", "", "", "WARNING: signals that nothing drives {- (line 2),0 (line 2),1 (line 2)}: they are read as the constant 0\n"},
    {"no_logic_directive_skipped", ".model m\n.inputs a\n.clock clk\n.area 3\n", 1, "a", "", "", "", "", ""},
    {"register_that_is_an_output_is_renamed", ".model m\n.outputs q\n.names q q_reg n\n11 1\n.latch n q 0\n", 1, "", "q",
     "q_reg", "q_reg1", "n", "WARNING: signals that nothing drives {q_reg (line 3)}: they are read as the constant 0\n"},
    {"output_register_renamed_past_every_kind_of_name",
     ".model m\n.inputs q_reg\n.outputs q\n.latch q_reg1 q 0\n.latch q_reg q_reg2 0\n", 1, "q_reg", "q", "",
     "q_reg3 q_reg2", "q_reg1 q_reg", "WARNING: signals that nothing drives {q_reg1 (line 4)}: they are read as the constant 0\n"},
    // Only names of no other role are locals, whichever line names them first.
    {"blocks_over_every_role_have_one_local",
     ".model m\n.names a r n l\n111 1\n.names l z\n1 1\n.names n z2\n1 1\n.inputs a\n.outputs z z2\n.latch n r 0\n", 1,
     "a", "z z2", "l", "r", "n", "WARNING: signals that nothing drives {n (line 2)}: they are read as the constant 0\n"},
    // A signal has one driver: an input, a .names block or a register.
    {"input_driven_by_a_block", ".model m\n.inputs a b\n.names b a\n0 1\n", 0, "", "", "", "", "", "PARSING ERROR: line 3: "
     "signal \"a\" is driven twice: by the .names block here and by the .inputs line at line 2 !\n"},
    {"two_blocks_of_one_signal", ".model m\n.names x\n.names y x\n1 1\n", 0, "", "", "", "", "", "PARSING ERROR: line 3: "
     "signal \"x\" is driven twice: by the .names block here and by the .names block at line 2 !\n"},
    {"block_of_a_register", ".model m\n.latch n r 0\n.names n r\n1 1\n", 0, "", "", "", "", "", "PARSING ERROR: line 3: "
     "signal \"r\" is driven twice: by the .names block here and by the .latch line at line 2 !\n"},
    {"input_listed_twice_is_one_input", ".model m\n.inputs a a\n", 1, "a", "", "", "", "", ""},
    {"doubled_register", ".model m\n.latch n r 0\n\n.latch n2 r 1\n", 0, "", "", "", "", "",
     "PARSING ERROR: line 4: register \"r\" is already declared by the .latch line at line 2 !\n\n"},
};

std::string expected_err(const preparse_case& c) { return c.err; }

INSTANTIATE_TEST_SUITE_P(Reader, PreparseCases, ::testing::ValuesIn(preparse_cases),
                         [](const ::testing::TestParamInfo<preparse_case>& i) { return std::string(i.param.name); });

// The text goes in without .end and still has to pass. Two .latch lines with different registers
// must give two state variables and a table of initial values; the values themselves are checked
// after a full parse, in Grammar.InitialValues.
TEST(Preparse, InitialValuesSizedByDistinctRegisters)
{
  class_blif_parser reader;
  std::istringstream in(".model m\n.latch n1 r1 0\n.latch n2 r2 1\n");
  blif_preparse_stream(reader, in);
  ASSERT_EQ(1, reader.preparse_ok);
  EXPECT_EQ(2, reader.declaration->nb_state_vars);
  EXPECT_NE(nullptr, reader.initial_values);
}

// The return value is 1 here as well, so a caller has to look at preparse_ok to learn that the
// file was not read. Of the message just the path is checked, not the wording around it.
TEST(Preparse, FileThatCannotBeOpenedFailsThePreparse)
{
  class_blif_parser reader;
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, reader.preparse("/nonexistent/dir/m.blif"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(0, reader.preparse_ok);
  EXPECT_NE(std::string::npos, err.find("/nonexistent/dir/m.blif"));
}

// ---- parse, in process (only for inputs that do not end the process)

struct read_result
{
  // What parse returned: 0 for an accepted text, 1 for the syntax errors in the cases below.
  int code;
  // Messages of the pre-parse and of the parse together, in the order written, without the file
  // name in front.
  std::string err;
  // Characters the scanner did not match, and the trace lines when a trace was asked for.
  std::string log;
  class_blif_parser* reader;  // kept for the life of the test program
};

// Runs both passes over a real file: the text is written out, the pre-parse collects the names,
// then the grammar builds the automaton from them. The directory is made once and the counter
// gives each call its own .blif and .log, so reads do not overwrite one another.
read_result read_blif(const std::string& text, int trace = 0)
{
  static std::string dir = make_temp_dir("reader");
  static int count = 0;
  std::string base = dir + "/m" + std::to_string(count++);
  write_file(base + ".blif", text);
  // These two scanner modes are globals and outlive a reader. They are set again before each read,
  // or a text that stopped in the middle of a line or a continuation could change how the next one
  // is scanned.
  lex_blif_newline_mode = 0;
  lex_blif_continued_mode = -1;
  std::ifstream in((base + ".blif").c_str());
  std::fstream log((base + ".log").c_str(), std::ios::out | std::ios::trunc);
  read_result r;
  r.reader = new class_blif_parser();
  // The scanner works on in and log, which end with this function. Callers may look at what the
  // reader has built, but must not scan with it again.
  r.reader->scanner = new blifFlexLexer(&in, &log);
  testing::internal::CaptureStderr();
  // The pre-parse gets the file by name, while the scanner reads from in. It has to come first,
  // since the grammar relies on the declaration it makes; its verdict is not tested here, so a
  // text it rejects still goes on to parse.
  r.reader->preparse((base + ".blif").c_str());
  // Drops whatever the scanner has buffered and makes in its input before the grammar asks for the
  // first token.
  r.reader->scanner->yyrestart(&in);
  r.code = r.reader->parse(log, trace);
  r.err = testing::internal::GetCapturedStderr();
  // Messages name the file; the cases expect them without the scratch directory.
  const std::string file = base + ".blif: ";
  // Removes every occurrence, searching again from the start after each erase until none is left.
  // A text with two warnings therefore loses both prefixes.
  for (size_t at; (at = r.err.find(file)) != std::string::npos;) r.err.erase(at, file.size());
  // Closed before it is read back, as text still in the stream's buffer would be absent from the
  // file.
  log.close();
  r.log = read_file(base + ".log");
  return r;
}

struct grammar_case
{
  const char* name;
  const char* text;
  int code;
  const char* err;
};

class GrammarCases : public ::testing::TestWithParam<grammar_case>
{
};

// The automaton is looked at just for accepted texts: a failed parse may have built one already,
// as in token_after_end, where the error comes after the model is complete.
TEST_P(GrammarCases, VerdictAndMessage)
{
  const grammar_case& c = GetParam();
  read_result r = read_blif(c.text);
  EXPECT_EQ(c.code, r.code);
  EXPECT_EQ(c.err, r.err);
  if (c.code == 0) {
    EXPECT_NE(nullptr, r.reader->automaton);
    EXPECT_EQ(0, r.reader->preparse_ok);  // cleared once the automaton is built
  }
}

// The whole error output of a read without warnings, so comparing with it also asserts that there
// were none.
const char* const done = "parsing terminated ...\n";

const grammar_case grammar_cases[] = {
    {"minimal", ".model m\n.end\n", 0, done},
    {"everything", ".model m\n.inputs a b\n.outputs z\n.latch n r 1\n.names a r n\n1- 1\n.names a b z\n11 1\n.end\n",
     0, done},
    {"names_without_rows_then_end", ".model m\n.outputs z\n.names z\n.end\n", 0, done},
    {"end_without_final_line_feed", ".model m\n.end", 0, done},
    {"latch_without_value", ".model m\n.latch n r\n.end\n", 0,
     "WARNING: registers without a known initial value {r (line 2)}: the documents write it ???, the code "
     "targets reset them to 0\nWARNING: signals that nothing drives {n (line 2)}: they are read as the constant 0\n"
     "parsing terminated ...\n"},
    {"end_first", ".end\n", 1, "line 1: syntax error, unexpected TOKEN_end \".end\", expecting TOKEN_model\n"},
    {"empty_file", "", 1, "line 1: syntax error, unexpected $end, expecting TOKEN_model\n"},
    {"declarations_in_any_order_and_number", ".model m\n.outputs z\n.inputs a\n.outputs\n.inputs b\n.names a b z\n11 1\n.end\n",
     0, done},
    {"model_without_name", ".model\n.end\n", 1, "line 2: syntax error, unexpected TOKEN_end \".end\", expecting TOKEN_ident\n"},
    {"names_without_names", ".model m\n.names\n1\n.end\n", 1,
     "line 2: syntax error, unexpected TOKEN_NL (end of line), expecting TOKEN_ident\n"},
    {"row_without_line_feed_at_end_of_input", ".model m\n.names f\n1", 0,
     "WARNING: line 3: the file ends without .end, which ends the model there\nparsing terminated ...\n"},
    // The automaton is built at .end; what follows still fails the parse.
    {"token_after_end", ".model m\n.end\nx\n", 1,
     "preparsing file ...\nparsing terminated ...\nline 3: syntax error, unexpected TOKEN_ident \"x\", expecting $end\n"},
    {"latch_with_control", ".model m\n.latch n r re clk 0\n.names n\n.end\n", 0, done},
    {"two_models_the_first_is_read", ".model m\n.end\n.model n\n.end\n", 0, done},
    // Real-world layouts: continuations, blank and comment lines, free model names.
    {"continued_directives", ".model \\\n m\n.inputs a \\\n b\n.outputs \\\n z\n.latch n \\\n r 0\n"
     ".names a b \\\n z\n11 1\n.names r n\n0 1\n.end\n", 0, done},
    {"blank_and_comment_lines", "# head\n\n.model m\n\n.inputs a b # in\n\n.outputs z\n\n.names a b z # and\n"
     "11 1\n\n# more rows\n  \n00 1\n\n.end\n\n# tail\n", 0, done},
    {"model_name_with_dots", ".model s27.bench\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n", 0, done},
    {"crlf_lines", ".model m\r\n.inputs a\r\n.outputs z\r\n.names a z\r\n1 1\r\n\r\n.end\r\n", 0, done},
};

INSTANTIATE_TEST_SUITE_P(Reader, GrammarCases, ::testing::ValuesIn(grammar_cases),
                         [](const ::testing::TestParamInfo<grammar_case>& i) { return std::string(i.param.name); });

// The byte 1 and the carriage return match no token: they are copied to the log in the order met
// and the row is still read as "1 1". The blank after \x01 in the literal is needed, since a
// hexadecimal escape takes in every hexadecimal digit that follows it.
TEST(Grammar, UnmatchedCharactersGoToTheLog)
{
  read_result r = read_blif(".model m\n.inputs a\n.outputs f\n.names a f\n1\x01 1\r\n.end\n");
  EXPECT_EQ(0, r.code);
  EXPECT_EQ("\x01\r", r.log);
  EXPECT_EQ(0, r.reader->automaton->nb_state_vars);
}

// Rules are traced as they are reduced, so parts come before the whole and the final definition is
// last. In the row "- 1" the output value joins the same list as the input values (17, then 17,2);
// telling them apart is left to the conversion. The wording, spelling and doubled blanks are
// compared exactly.
TEST(Grammar, TraceLinesInReductionOrder)
{
  read_result r = read_blif(".model m\n.names a f\n- 1\n.end\n", 1);
  ASSERT_EQ(0, r.code);
  std::istringstream lines(r.log);
  std::vector<std::string> got;
  std::string l;
  while (std::getline(lines, l)) got.push_back(l);
  const std::vector<std::string> want = {"6 --> m",
                                         "19 --> nom circuit",
                                         "2 --> definition nom declaration",
                                         "3 --> definition liste inputs vide",
                                         "7 --> equation booleenne gen seule",
                                         "6 --> a",
                                         "5 --> creation liste ident",
                                         "6 --> f",
                                         "5,2 --> ajout ident liste",
                                         "11 --> def declaration bool",
                                         "18,3 --> indiferent detecte :",
                                         "17 -->  liste de var a 1 element",
                                         "18,2 --> operateur ``1 logique''",
                                         "17,2 -->  add var liste",
                                         "16 --> produit",
                                         "15 --> premier produit",
                                         "10 --> def equation bool",
                                         "8 --> equation boolenne",
                                         "7,2 --> ajout equation gen liste",
                                         "1 --> definition finale"};
  EXPECT_EQ(want, got);
}

// The arguments are rule, alternative, text, trace level and stream. The alternative is written
// just when it is not the first, which gives "3" and "3,2"; the trace expected above depends on
// that form. Level 2 is as silent as level 0.
TEST(Grammar, DebuggerLawWritesOnlyAtLevelOne)
{
  std::ostringstream out;
  blif_debuger_law(3, 2, "x", 0, out);
  blif_debuger_law(3, 2, "x", 2, out);
  EXPECT_EQ("", out.str());
  blif_debuger_law(3, 1, "a", 1, out);
  blif_debuger_law(3, 2, "b", 1, out);
  EXPECT_EQ("3 --> a\n3,2 --> b\n", out.str());
}

// Values are indexed by .latch line, like the register list. The next states have no driver here,
// so the read gives a warning and its error text is left unchecked.
TEST(Grammar, InitialValues)
{
  read_result r = read_blif(".model m\n.latch n1 r1 1\n.latch n2 r2 0\n.latch n3 r3 1\n.end\n");
  ASSERT_EQ(0, r.code);
  b_automaton* a = r.reader->automaton;
  ASSERT_EQ(3, a->nb_state_vars);
  EXPECT_EQ(1, a->initial_values[0]);
  EXPECT_EQ(0, a->initial_values[1]);
  EXPECT_EQ(1, a->initial_values[2]);
}

// ---- conversion of .names blocks

bdd var(bddpp_manager* m, const char* name) { return m->Bdd_var_by_name(name); }

// The number of a variable is also its place in Exp_table. An unknown name has a negative number
// and must not be used as an index; a null entry means no equation. Both are noted as failures and
// give an empty bdd. EXPECT is used because the ASSERT macros cannot stand in a function that
// returns a value.
bdd equation_of(b_automaton* a, const char* name)
{
  long i = a->manager_associe()->Index_var_by_name(name);
  EXPECT_GE(i, 0) << name;
  if (i < 0) return bdd();
  Bddexpression* e = a->wood->Exp_table()[i];
  EXPECT_NE(nullptr, e) << name;
  return e ? e->bdd_exp : bdd();
}

struct convert_case
{
  const char* name;
  const char* block;  // .names block over inputs a, b and output f
  int truth[4];       // f for (a,b) = 00, 01, 10, 11
};

class ConvertCases : public ::testing::TestWithParam<convert_case>
{
};

// Compares the converted block with its truth table, one input point at a time. Index v is 2a + b,
// so v = 2 is a = 1, b = 0.
TEST_P(ConvertCases, Function)
{
  const convert_case& c = GetParam();
  read_result r = read_blif(std::string(".model m\n.inputs a b\n.outputs f\n") + c.block + ".end\n");
  ASSERT_EQ(0, r.code) << r.err;
  b_automaton* au = r.reader->automaton;
  bddpp_manager* m = au->manager_associe();
  bdd f = equation_of(au, "f");
  bdd a = var(m, "a"), b = var(m, "b");
  for (int v = 0; v < 4; v++) {
    // The product that is 1 at this single point. Its AND with f is the constant zero exactly when
    // f is 0 there, and zero has one representation, so comparing with Bdd_zero is enough.
    bdd point = m->Bdd_and(v & 2 ? a : m->Bdd_not(a), v & 1 ? b : m->Bdd_not(b));
    bool on = m->Bdd_and(f, point) != m->Bdd_zero();
    EXPECT_EQ(c.truth[v], on ? 1 : 0) << "a=" << (v >> 1) << " b=" << (v & 1);
  }
}

// Rows ending in 0 describe where f is 0: "1-" and "-1" cover 01, 10 and 11, leaving 1 at 00
// alone. A short row is filled up with don't-cares and an output of 1, so "0" over a and b means a
// = 0 and gives {1, 1, 0, 0}. In ".names f" there is no input column, and the same "0" is the
// output value. An output of "-" counts as 1.
const convert_case convert_cases[] = {
    {"xnor", ".names a b f\n11 1\n00 1\n", {1, 0, 0, 1}},
    {"nor_as_off_set", ".names a b f\n1- 0\n-1 0\n", {1, 0, 0, 0}},
    {"nand_as_off_set", ".names a b f\n11 0\n", {1, 1, 1, 0}},
    {"no_rows", ".names a b f\n", {0, 0, 0, 0}},
    {"row_without_output", ".names a b f\n1-\n", {0, 0, 1, 1}},
    {"row_shorter_still", ".names a b f\n0\n", {1, 1, 0, 0}},
    {"dont_care_output", ".names a b f\n01 -\n", {0, 1, 0, 0}},
    {"constant_one", ".names f\n1\n", {1, 1, 1, 1}},
    {"constant_zero", ".names f\n", {0, 0, 0, 0}},
    {"constant_zero_off_set", ".names f\n0\n", {0, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Reader, ConvertCases, ::testing::ValuesIn(convert_cases),
                         [](const ::testing::TestParamInfo<convert_case>& i) { return std::string(i.param.name); });

// Every node reachable from f, in walk order: number, variable, children.
std::string shape(bdd f)
{
  // Two functions give the same string just when their graphs agree in node numbers as well as in
  // structure, which is finer than equality of the functions. Shared nodes are written once, at
  // the first visit.
  std::string r = std::to_string(f.link) + ":";
  std::vector<bdd_node*> stack = {f.root};
  std::set<bdd_node*> seen;
  while (!stack.empty()) {
    bdd_node* n = stack.back();
    stack.pop_back();
    if (!n || !seen.insert(n).second) continue;
    r += " " + std::to_string(n->number) + "/" + std::to_string(n->var_id);
    // A negative var_id marks a node without a variable; its children are neither written nor
    // followed.
    if (n->var_id < 0) continue;
    r += "(" + std::to_string(n->then_node->number) + "," + std::to_string(n->else_link) + "." +
         std::to_string(n->else_node->number) + ")";
    // The stack gives back the last node pushed, so the then side is walked first.
    stack.push_back(n->else_node);
    stack.push_back(n->then_node);
  }
  return r;
}

// The printed node numbers of some targets depend on it: each row's cube is
// folded into the function as soon as it is built, and an OFF-set cover is
// complemented once at the end.
TEST(Convert, NodesAreCreatedRowByRow)
{
  // The file read through the grammar is compared with the same two blocks built by hand. The
  // function alone would not show the order of the steps, so node numbers are compared.
  const char* text =
      ".model m\n.inputs a b c d\n.outputs f g\n"
      ".names a b c d f\n1-1- 1\n-1-1 1\n11-- 1\n--11 1\n"
      ".names a b c d g\n0-0- 0\n-0-0 0\n00-- 0\n.end\n";
  read_result got = read_blif(text);
  ASSERT_EQ(0, got.code);

  // These rows repeat the covers in text without their output column; a change to one has to be
  // made in the other.
  const std::vector<std::string> f_rows = {"1-1-", "-1-1", "11--", "--11"};
  const std::vector<std::string> g_rows = {"0-0-", "-0-0", "00--"};
  // Builds f then g on a fresh declaration of the same model, either folding
  // row by row or building every cube of a block before the first OR.
  auto build = [&](bool row_by_row, std::string& f_shape, std::string& g_shape, int& size) {
    // Each build has its own reader and so a fresh manager, where numbering starts anew. The nodes
    // are not used once the lambda returns; shapes leave it as strings.
    class_blif_parser reader;
    std::istringstream in(text);
    blif_preparse_stream(reader, in);
    // A failure here leaves just the lambda. The strings then stay empty, and if both builds fail
    // the ASSERT_NE below stops the test.
    ASSERT_EQ(1, reader.preparse_ok);
    bddpp_manager* m = reader.declaration->manager_associe();
    // Multiplies the literals in column order, a to d, starting from one; "-" adds nothing, so
    // "1-1-" is a AND c. The order of the products matters, as each may create nodes that take the
    // next numbers.
    auto cube_of = [&](const std::string& row) {
      const char* names[] = {"a", "b", "c", "d"};
      bdd cube = m->Bdd_one();
      for (int i = 0; i < 4; i++) {
        if (row[i] == '1') cube = m->Bdd_and(cube, var(m, names[i]));
        if (row[i] == '0') cube = m->Bdd_and(cube, m->Bdd_not(var(m, names[i])));
      }
      return cube;
    };
    // Both ways give the same function, but the second creates the nodes of every cube before
    // those of the first OR, and so numbers them differently.
    auto fold = [&](const std::vector<std::string>& rows) {
      bdd f = m->Bdd_zero();
      if (row_by_row) {
        for (const std::string& row : rows) f = m->Bdd_or(f, cube_of(row));
      } else {
        std::vector<bdd> cubes;
        for (const std::string& row : rows) cubes.push_back(cube_of(row));
        for (const bdd& c : cubes) f = m->Bdd_or(f, c);
      }
      return f;
    };
    bdd f = fold(f_rows);
    // The rows of g end in 0, so their OR is where g is 0. It is complemented once, after the last
    // row, and f has to be built before it because both draw on the same manager.
    bdd g = m->Bdd_not(fold(g_rows));
    f_shape = shape(f);
    g_shape = shape(g);
    size = m->Bdd_total_size();
  };

  std::string f_ref, g_ref, f_other, g_other;
  int size_ref = 0, size_other = 0;
  build(true, f_ref, g_ref, size_ref);
  build(false, f_other, g_other, size_other);
  // Keeps the test meaningful: if both orders gave the same shapes, the comparisons below would
  // pass whichever one the reader used.
  ASSERT_NE(f_ref + g_ref, f_other + g_other) << "the model no longer tells the two orders apart";

  EXPECT_EQ(f_ref, shape(equation_of(got.reader->automaton, "f")));
  EXPECT_EQ(g_ref, shape(equation_of(got.reader->automaton, "g")));
  // The total is compared too, so extra nodes made by the parse would show even where the shapes
  // of f and g agree.
  EXPECT_EQ(size_ref, got.reader->automaton->manager_associe()->Bdd_total_size());
}

// ---- the benchmark circuits

std::vector<std::string> benchmark_names()
{
  std::vector<std::string> names;
  // A directory that cannot be opened gives an empty list and so no Benchmarks cases;
  // BenchmarksPresent is what fails then.
  if (DIR* d = opendir(KREVIN_BENCHMARKS)) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      // The length test asks for at least one character before the extension, and keeps the start
      // of the comparison from going below zero. "s27.blif" gives "s27".
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".blif") == 0) names.push_back(n.substr(0, n.size() - 5));
    }
    closedir(d);
  }
  // readdir returns entries in no fixed order; sorting keeps the order of the tests the same
  // everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

class Benchmarks : public ::testing::TestWithParam<std::string>
{
};

// Stricter than the exit code: each circuit must be read without a warning and without an
// unmatched character, and sorting its equations must write nothing.
TEST_P(Benchmarks, ReadAndSorted)
{
  std::string text = read_file(std::string(KREVIN_BENCHMARKS) + "/" + GetParam() + ".blif");
  // An unreadable file would otherwise show up as a syntax error of the reader.
  ASSERT_FALSE(text.empty());
  read_result r = read_blif(text);
  ASSERT_EQ(0, r.code) << r.err;
  EXPECT_EQ(done, r.err);
  EXPECT_EQ("", r.log);
  b_automaton* a = r.reader->automaton;
  testing::internal::CaptureStderr();
  a->sort();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ("", err);
  // Every output and next-state signal has its equation.
  for (int i = 0; i < a->nb_state_vars; i++)
    EXPECT_NE(nullptr, a->wood->Exp_table()[a->nb_state_vars + i]) << a->next_state_var_names[i];
  // Next states start at the number of registers, outputs at twice that plus the number of inputs.
  // With 3 registers and 4 inputs, next states are entries 3 to 5 and outputs begin at 10.
  for (int k = 0; k < a->nb_outputs; k++)
    EXPECT_NE(nullptr, a->wood->Exp_table()[2 * a->nb_state_vars + a->nb_inputs + k]) << a->output_names[k];
}

TEST(BenchmarksPresent, Found) { EXPECT_GE(benchmark_names().size(), 70u); }

// The file name is used as the test name unchanged, so a circuit added here needs a name of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reader, Benchmarks, ::testing::ValuesIn(benchmark_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace

namespace {

// The cells of a cell library, when one is given, are the covers of their
// instances; a latch cell is refused.
TEST(CellLibrary, GatesBecomeCoversAndLatchesAreRefused)
{
  // The order of the input pins gives the columns of the cover rows. The final true marks dff as a
  // latch; nand2 leaves it out.
  const std::vector<genlib_cell> library = {{"nand2", {"A", "B"}, "O", {"0- 1", "-0 1"}},
                                            {"dff", {"D"}, "Q", {}, true}};
  class_blif_parser reader;
  // The reader is given the address, so the library has to live as long as the reader uses it.
  reader.cell_library = &library;
  std::istringstream in(".model m\n.inputs a b\n.outputs z\n.gate nand2 A=a B=b O=z\n.end\n");
  testing::internal::CaptureStderr();
  blif_preparse_stream(reader, in);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ(1, reader.preparse_ok);
  // text holds the model after the replacement: pins A, B and O have become the signals a, b and z
  // in the .names header, and the cell's rows follow unchanged.
  EXPECT_EQ(".model m\n.inputs a b\n.outputs z\n.names a b z\n0- 1\n-0 1\n.end\n", reader.text);

  // A second reader, so that the verdict and text of the accepted model cannot carry over into
  // this one.
  class_blif_parser latch_reader;
  latch_reader.cell_library = &library;
  std::istringstream latch(".model m\n.inputs a\n.outputs z\n.gate dff D=a Q=z\n.end\n");
  testing::internal::CaptureStderr();
  blif_preparse_stream(latch_reader, latch);
  EXPECT_EQ("PARSING ERROR: line 4: .gate dff: cell dff of the cell library is a latch, which is not read !\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(0, latch_reader.preparse_ok);
}

}  // namespace
