// The BLIF scanner alone: token streams, the newline mode and the log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <streambuf>

#include "blif/lex_blif.h"
#include "base/process.h"
#include "parse_blif.tab.hh"
#include "tests/support/testutil.h"

namespace {

// What one scan produced, in a form that compares against the plain strings and the number of a
// table row.
struct scan_result
{
  std::string tokens;  // space-separated; identifiers as their text, other tokens by short name
  std::string log;     // characters copied to the log
  // Read after the call that returned 0, so it includes the effect of a final newline that gave no
  // token: "# .names x\n" started in mode 0 gives no tokens and ends in mode 1.
  int mode;            // newline mode after the last token
};

// The "id:" prefix keeps an identifier spelled 0, 1 or - apart from the cover tokens printed the
// same way: ".names 0" gives "id:0", a row value 0 gives "0".
std::string token_name(int code, const char* text)
{
  switch (code) {
    case TOKEN_NL: return "NL";
    case TOKEN_model: return ".model";
    case TOKEN_inputs: return ".inputs";
    case TOKEN_outputs: return ".outputs";
    case TOKEN_latch: return ".latch";
    case TOKEN_names: return ".names";
    case TOKEN_end: return ".end";
    case TOKEN_ZERO: return "0";
    case TOKEN_ONE: return "1";
    case TOKEN_indif: return "-";
    case TOKEN_ident: return std::string("id:") + text;
  }
  // An unlisted code still yields visible text, so it shows up as a mismatch in the token string.
  return "?" + std::to_string(code);
}

scan_result scan(const std::string& text, int mode = 0)
{
  // Both mode variables live outside the lexer object, so they are set before each scan; otherwise
  // a value left by an earlier scan would carry into this one.
  lex_blif_newline_mode = mode;
  lex_blif_continued_mode = -1;
  std::istringstream in(text);
  std::ostringstream log;
  blifFlexLexer lexer(&in, &log);
  scan_result r;
  int code;
  int guard = 0;
  // The guard bounds a scanner that never returns 0: after 1000 recorded tokens the next one is
  // read but dropped and the loop ends.
  while ((code = lexer.yylex()) != 0 && guard++ < 1000) {
    if (!r.tokens.empty()) r.tokens += " ";
    // The text is copied into the string here because flex may overwrite its buffer on the next
    // yylex call.
    r.tokens += token_name(code, lexer.YYText());
  }
  r.log = log.str();
  r.mode = lex_blif_newline_mode;
  return r;
}

// The array order is the contract: the codes run without gaps from 258, where Bison starts
// numbering named tokens, so TOKEN_ZERO at index 7 must be 265.
TEST(Scanner, TokenCodesAreFixed)
{
  const int codes[] = {TOKEN_NL,    TOKEN_model, TOKEN_inputs, TOKEN_outputs, TOKEN_latch, TOKEN_names,
                       TOKEN_end,   TOKEN_ZERO,  TOKEN_ONE,    TOKEN_indif,   TOKEN_ident};
  // The bound is written by hand and must grow with the array when a token is added.
  for (int i = 0; i < 11; i++) EXPECT_EQ(258 + i, codes[i]);
}

struct scan_case
{
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* text;
  int mode_before;
  const char* tokens;
  const char* log;
  int mode_after;
};

class ScannerCases : public ::testing::TestWithParam<scan_case>
{
};

TEST_P(ScannerCases, TokensLogAndMode)
{
  const scan_case& c = GetParam();
  scan_result r = scan(c.text, c.mode_before);
  EXPECT_EQ(c.tokens, r.tokens);
  EXPECT_EQ(c.log, r.log);
  EXPECT_EQ(c.mode_after, r.mode);
}

// The same character reads differently by context: the last 1 of ".latch n r 1" is id:1, while in
// a cover row it is the token 1. Newlines give NL only in a .names block, and a run of them gives
// one. In ".names a\n2 1\n" the header ends with NL, the 2 matches no row token and goes to the
// log, then 1 and NL follow. A block row cut off by the end of input still gets its NL.
const scan_case scan_cases[] = {
    {"empty_input", "", 0, "", "", 0},
    {"names_header", ".names a b\n", 0, ".names id:a id:b NL", "", 1},
    {"inputs_two_line_feeds_one_run", ".inputs a b\n\n", 0, ".inputs id:a id:b", "", 1},
    {"row_values", "11 1", 1, "1 1 1", "", 1},
    {"row_with_dont_care", "1-0 1", 1, "1 - 0 1", "", 1},
    {"directive_is_a_whole_word", ".modelx", 0, "id:.modelx", "", 0},
    {"upper_case_keyword_is_no_directive", ".MODEL", 0, "id:.MODEL", "", 0},
    {"name_of_any_printable_characters", "a[3] v5.4 G1(3) *x_1", 0, "id:a[3] id:v5.4 id:G1(3) id:*x_1", "", 0},
    {"value_two_in_a_row_goes_to_log", ".names a\n2 1\n", 0, ".names id:a NL 1 NL", "2", 1},
    {"header_words_are_names", ".names 0 1 - a.b\n1-0 1\n", 0, ".names id:0 id:1 id:- id:a.b NL 1 - 0 1 NL", "", 1},
    {"backslash_ending_a_word_continues", ".names a b\\\n f\n", 0, ".names id:a id:b id:f NL", "", 1},
    {"no_logic_lines_skipped", ".inputs a\n.clock c \\\n d\n.outputs z\n", 0, ".inputs id:a .outputs id:z", "", 1},
    {"exdc_skipped_to_end", ".names a f\n1 1\n.exdc\n.names a f\n0 1\n.end\n", 0, ".names id:a id:f NL 1 1 NL .end",
     "", 1},
    {"row_cut_short_by_end_of_input", ".names a f\n1 1", 0, ".names id:a id:f NL 1 1 NL", "", 1},
    {"carriage_return_goes_to_log", "a\rb", 0, "id:a id:b", "\r", 0},
    {"identifier_characters", "_x@9 @a", 0, "id:_x@9 id:@a", "", 0},
    {"directives", ".model m\n.inputs a\n.outputs z\n.latch n r 1\n.end\n", 0,
     ".model id:m .inputs id:a .outputs id:z .latch id:n id:r id:1 .end", "", 1},
    {"names_block_rows", ".names a b f\n11 1\n00 1\n.end\n", 0,
     ".names id:a id:b id:f NL 1 1 1 NL 0 0 1 NL .end", "", 1},
    {"comment_line_alone_yields_nothing", "# .names x\n", 0, "", "", 1},
    {"comment_inside_a_line", ".inputs a # b c\n.outputs z\n", 0, ".inputs id:a .outputs id:z", "", 1},
    {"comment_at_end_of_input", ".end # bye", 0, ".end", "", 0},
    // Backslash continuation: the continued line keeps its newline mode.
    {"continued_inputs_line", ".inputs a \\\n b\n.outputs z\n", 0, ".inputs id:a id:b .outputs id:z", "", 1},
    {"continued_inputs_mode_kept", ".inputs a \\\n", 0, ".inputs id:a", "", 0},
    {"continued_model_line", ".model \\\n m\n.end\n", 0, ".model id:m .end", "", 1},
    {"continued_latch_line", ".latch n \\\n r 0\n.end\n", 0, ".latch id:n id:r id:0 .end", "", 1},
    {"continued_names_header", ".names a \\\n b f\n11 1\n", 0, ".names id:a id:b id:f NL 1 1 1 NL", "", 1},
    {"continuation_over_blank_lines", ".inputs a \\\n\n\n b\n", 0, ".inputs id:a id:b", "", 1},
    {"two_backslashes_one_continuation", ".inputs a \\ \\\n b\n", 0, ".inputs id:a id:b", "", 1},
    // Blank and comment-only lines belong to the newline run before them.
    {"blank_and_comment_lines_in_block", ".names a b f\n11 1\n\n # note\n\t\r\n00 1\n", 0,
     ".names id:a id:b id:f NL 1 1 1 NL 0 0 1 NL", "", 1},
    {"comment_after_header", ".names a f # c\n1 1\n", 0, ".names id:a id:f NL 1 1 NL", "", 1},
    {"comment_after_row", ".names a f\n1 1 # c\n0 0\n", 0, ".names id:a id:f NL 1 1 NL 0 0 NL", "", 1},
    {"blank_line_before_model", "\n  \n# head\n.model m\n", 0, ".model id:m", "", 1},
    {"carriage_return_ending_a_line", ".names a f\r\n1 1\r\n", 0, ".names id:a id:f NL 1 1 NL", "\r\r", 1},
    // The model name is the whole next word.
    {"model_name_with_dot", ".model s27.bench\n.end\n", 0, ".model id:s27.bench .end", "", 1},
    {"model_name_with_brackets", ".model a[3]-b # c\n", 0, ".model id:a[3]-b", "", 1},
    {"model_without_name", ".model\n.end\n", 0, ".model .end", "", 1},
    {"words_after_the_model_name", ".model m a.b\n", 0, ".model id:m id:a.b", "", 1},
};

INSTANTIATE_TEST_SUITE_P(Scanner, ScannerCases, ::testing::ValuesIn(scan_cases),
                         [](const ::testing::TestParamInfo<scan_case>& i) { return std::string(i.param.name); });

// Each directive starts from the opposite mode, so a mode left untouched cannot pass for one that
// was set. The texts have no line feed, since a plain newline would itself leave mode 1.
TEST(Scanner, NewlineModeOfDirectives)
{
  EXPECT_EQ(1, scan(".names", 0).mode);
  for (const char* d : {".model", ".inputs", ".outputs", ".latch", ".end"}) EXPECT_EQ(0, scan(d, 1).mode) << d;
  // Words that are no directive must leave the mode as it was, hence the check from both values.
  for (const char* v : {"0", "1", "-", "x"}) {
    EXPECT_EQ(0, scan(v, 0).mode) << v;
    EXPECT_EQ(1, scan(v, 1).mode) << v;
  }
}

TEST(Scanner, RestartReadsFromTheStreamPosition)
{
  lex_blif_newline_mode = 0;
  lex_blif_continued_mode = -1;
  std::istringstream in("skip .end");
  std::ostringstream log;
  blifFlexLexer lexer(&in, &log);
  // Extracting the word moves the stream past "skip" before the lexer has read anything, so only "
  // .end" is left for it.
  std::string word;
  in >> word;
  lexer.yyrestart(&in);
  EXPECT_EQ(TOKEN_end, lexer.yylex());
  EXPECT_EQ(0, lexer.yylex());
}

// Gives a run of unmatched characters, then fails the read.
class failing_buffer : public std::streambuf
{
public:
  explicit failing_buffer(size_t good) : left(good) {}

protected:
  // Called by the stream whenever the current chunk is used up. With 20000 bytes it hands out 39
  // chunks of 512 and one of 32, then throws on the next call.
  int_type underflow() override
  {
    // Returning end-of-file here would look like a normal end of input; only an exception makes
    // the stream report a failed read.
    if (left == 0) throw 1;  // the stream turns this into its bad state
    size_t n = left < sizeof(chunk) ? left : sizeof(chunk);
    for (size_t i = 0; i < n; i++) chunk[i] = '\x01';
    left -= n;
    setg(chunk, chunk, chunk + n);
    // Returns the first character without consuming it, as underflow must; the stream then takes
    // it from the area set above.
    return traits_type::to_int_type('\x01');
  }

private:
  size_t left;
  // Backs the stream's read area, so it has to outlive each underflow call.
  char chunk[512];
};

TEST(ScannerFatalTest, FailedReadEndsWithCodeTwoAndFlushesTheLog)
{
  std::string dir = make_temp_dir("scanner");
  // Named outside the fatal block so that the log can be read back once the block has ended.
  std::string log_name = dir + "/x.log";
  EXPECT_FATAL(
      {
        std::fstream log(log_name.c_str(), std::ios::out | std::ios::trunc);
        failing_buffer buf(20000);
        std::istream in(&buf);
        blifFlexLexer lexer(&in, &log);
        while (lexer.yylex() != 0) {
        }
      },
      2, "input in flex scanner failed");
  std::string logged = read_file(log_name);
  EXPECT_FALSE(logged.empty());
  // The input held nothing but this unmatched character, so any other byte in the log did not come
  // from the input.
  EXPECT_EQ(std::string::npos, logged.find_first_not_of('\x01'));
}

}  // namespace
