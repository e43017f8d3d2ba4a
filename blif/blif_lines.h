// The line structure of a BLIF file, shared by the passes that read it as
// text (the hierarchy pass and the pre-parse): logical lines with their
// words, and what each directive word is.
#ifndef KREVIN_BLIF_LINES_H
#define KREVIN_BLIF_LINES_H

#include <string_view>
#include <vector>

// A line of the file with its backslash continuations joined and its comment
// left out. The words are views into the text, which outlives them.
struct blif_line
{
  int number;                           // line on which it starts
  std::vector<std::string_view> words;  // never empty
};

// Splits text into logical lines. A word is a run of characters other than
// blanks, tabs, carriage returns and line feeds; "#" starts a comment; a
// backslash that ends a word or stands alone continues the line on the next
// one (the scanner reads it the same way).
std::vector<blif_line> blif_lines(std::string_view text);

enum class blif_directive {
  not_one,       // a word that does not start with "."
  model, inputs, outputs, names, latch, end,  // what the grammar reads
  subckt,        // an instance of a model of the same file
  exdc,          // external don't-cares, up to their .end
  no_logic,      // timing, library and attribute lines, skipped
  needs_library, // .gate and .mlatch
  search,        // another file
  unknown
};

blif_directive blif_directive_of(std::string_view word);

// The six directives the grammar takes as tokens wherever they stand.
bool blif_is_core_directive(std::string_view word);

// Latch types of ".latch input output type control [init]".
bool blif_is_latch_type(std::string_view word);

#endif
