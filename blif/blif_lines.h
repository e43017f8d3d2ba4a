// The line structure of a BLIF file, shared by the passes that read it as
// text (the hierarchy pass and the pre-parse): logical lines with their
// words, and what each directive word is.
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

#endif
