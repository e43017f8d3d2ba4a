// The line structure of a BLIF file, shared by the passes that read it as
// text (the outline, the hierarchy pass, the pre-parse and the order
// search): logical lines with their words, what each directive word is, and
// where each line stands in the models of the file.
#ifndef KREVIN_BLIF_LINES_H
#define KREVIN_BLIF_LINES_H

#include <string_view>
#include <vector>

// The words of one line: a run of the word array of its line list.
struct blif_words
{
  const std::string_view* first = nullptr;
  size_t count = 0;

  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const std::string_view& operator[](size_t k) const { return first[k]; }
  const std::string_view* begin() const { return first; }
  const std::string_view* end() const { return first + count; }
  const std::string_view& back() const { return first[count - 1]; }
};

// A line of the file with its backslash continuations joined and its comment
// left out. The words are views into the text, which outlives them.
struct blif_line
{
  int number;        // line on which it starts
  blif_words words;  // never empty
};

// The lines of a text, their words in one array (a vector of words per line
// costs a heap block per line on large models). Moved, never copied: the
// lines point into the array.
struct blif_line_list
{
  std::vector<std::string_view> words;
  std::vector<blif_line> lines;

  blif_line_list() = default;
  blif_line_list(blif_line_list&&) = default;
  blif_line_list& operator=(blif_line_list&&) = default;
  blif_line_list(const blif_line_list&) = delete;
  blif_line_list& operator=(const blif_line_list&) = delete;
};

// The logical lines of a text one at a time, for the passes that read it
// once in order: no array of every word of a large model. A word is a run of
// characters other than blanks, tabs, carriage returns and line feeds; "#"
// starts a comment; a backslash that ends a word or stands alone continues
// the line on the next one (the scanner reads it the same way).
class blif_line_reader
{
public:
  explicit blif_line_reader(std::string_view text) : at(text.data()), end(text.data() + text.size()) {}
  // The next line into line, or false past the last. Its words are valid
  // until the next call.
  bool next(blif_line& line);

private:
  const char* at;
  const char* end;
  int number = 1;  // the line of the file `at` is on
  std::vector<std::string_view> words;
};

// All the logical lines of text at once, split as blif_line_reader does.
blif_line_list blif_lines(std::string_view text);

enum class blif_directive {
  not_one,       // a word that does not start with "."
  model, inputs, outputs, names, latch, end,  // what the grammar reads
  subckt,        // an instance of a model of the same file, or of a cell
  gate,          // an instance of a cell
  conn,          // ".conn a b": b is a buffer of a
  blackbox,      // the model is a black box
  exdc,          // external don't-cares, up to their .end
  no_logic,      // timing, library and attribute lines, skipped
  needs_library, // .mlatch
  search,        // another file
  unknown
};

blif_directive blif_directive_of(std::string_view word);

// Latch types of ".latch input output type control [init]".
bool blif_is_latch_type(std::string_view word);

// A character that a word may hold and that a cover row counts as a value
// (blanks and control characters are neither).
inline bool blif_is_printable(char c) { return c > ' ' && c < 0x7f; }

// Where a line stands in the models of a file. A model runs from its .model
// line to its .end, or to the next .model line.
enum class blif_place {
  before_model,  // before the first .model line, or between two models
  model,         // a .model line
  body,          // a directive of the model's body
  row,           // no directive, after a .names line: a row of its cover
  stray,         // no directive, elsewhere in the body
  exdc,          // the lines after an .exdc line (a body directive), up to the .end
  end,           // the .end of the model
  after_end      // past the first model, when that one alone is read
};

// Which models a walk reads: the first one, the model of a flat file (the
// pre-parse, the grammar and the order search read no other), or every one
// (the hierarchy pass).
enum class blif_models { first, every };

// A line of the walk: its words, its directive and its place.
struct blif_model_line
{
  blif_line line;
  blif_directive directive;
  blif_place place;
  size_t index;  // of the line among the lines walked, from 0
};

// The lines of a text (split as blif_line_reader does) or of a line list,
// one at a time, each with its place in the models: the one account of the
// model's structure that every pass over the lines shares.
class blif_model_walker
{
public:
  explicit blif_model_walker(std::string_view text, blif_models which = blif_models::first)
      : reader(text), which(which)
  {
  }
  explicit blif_model_walker(const std::vector<blif_line>& lines, blif_models which = blif_models::first)
      : reader(std::string_view()), list(&lines), which(which)
  {
  }
  // The next line into line, or false past the last. The words of a text's
  // line are valid until the next call, those of a list's as long as it.
  bool next(blif_model_line& line);
  // A model is open: the lines so far end inside it, before its .end.
  bool in_model() const { return state == in_body || state == in_cover || state == in_exdc; }

private:
  blif_place place_of(blif_directive d);

  blif_line_reader reader;
  const std::vector<blif_line>* list = nullptr;
  blif_models which;
  size_t at = 0;  // lines given so far
  enum { outside, in_body, in_cover, in_exdc, past_first } state = outside;
};

#endif
