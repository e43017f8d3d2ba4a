// The split of a BLIF text into logical lines: the line reader that the
// pre-parse streams, and the whole list that the hierarchy pass takes, agree
// on every line, its first line number and its words.
#include <gtest/gtest.h>

#include <string>

#include "blif/blif_lines.h"

namespace {

std::string shown(const blif_line& l)
{
  std::string s = std::to_string(l.number) + ":";
  for (std::string_view w : l.words) s += " " + std::string(w);
  return s + "\n";
}

std::string read_one_by_one(const std::string& text)
{
  std::string s;
  blif_line l;
  for (blif_line_reader lines(text); lines.next(l);) s += shown(l);
  return s;
}

std::string read_at_once(const std::string& text)
{
  std::string s;
  const blif_line_list list = blif_lines(text);
  for (const blif_line& l : list.lines) s += shown(l);
  return s;
}

TEST(BlifLines, ReaderAndListSplitAlike)
{
  struct split_case
  {
    const char* text;
    const char* lines;
  } cases[] = {
      {"", ""},
      {"\n\n  \t\n", ""},
      {".model m\n.inputs a b\n", "1: .model m\n2: .inputs a b\n"},
      {".names a b\n11 1", "1: .names a b\n2: 11 1\n"},  // no line feed at the end
      {".inputs a \\\n b \\\n c\n.end\n", "1: .inputs a b c\n4: .end\n"},
      {".inputs a\\\nb\n", "1: .inputs a b\n"},          // the backslash ends a word
      {"\\\n.model m\n", "2: .model m\n"},                // a lone backslash, nothing before it
      {".inputs a \\\n# a comment\nb\n", "1: .inputs a\n3: b\n"},
      {".inputs a \\\n\nb\n", "1: .inputs a\n3: b\n"},  // a blank line ends the continued line
      {".names a b # the output\r\n1 1\r\n", "1: .names a b\n2: 1 1\n"},
      {"# only a comment\n.end # done\n", "2: .end\n"},
      {".outputs x\\ y\nz\n", "1: .outputs x y z\n"},  // a backslash within the line continues it too
      {".inputs a \\", "1: .inputs a\n"},
  };
  for (const split_case& c : cases) {
    EXPECT_EQ(read_one_by_one(c.text), c.lines) << c.text;
    EXPECT_EQ(read_at_once(c.text), c.lines) << c.text;
  }
}

// The place of each line, as the walker gives it over a text and over its
// list of lines: one letter a line (b before the model, m .model, d a body
// directive, r a row, s another line of the body, x external don't-cares,
// e .end, a after the model).
std::string places(const std::string& text, blif_models which)
{
  auto letters = [](blif_model_walker& walk) {
    std::string s;
    for (blif_model_line l; walk.next(l);) s += "bmdrsxea"[static_cast<int>(l.place)];
    return s + (walk.in_model() ? "+" : "");
  };
  blif_model_walker over_text(text, which);
  const std::string from_text = letters(over_text);
  const blif_line_list list = blif_lines(text);
  blif_model_walker over_list(list.lines, which);
  EXPECT_EQ(letters(over_list), from_text) << text;
  return from_text;
}

TEST(BlifLines, WalkerPlacesEachLineInItsModel)
{
  struct walk_case
  {
    const char* text;
    const char* first;  // the first model read
    const char* every;  // every model read
  } cases[] = {
      {"", "", ""},
      {"11 1\n.model m\n.names a\n1\n0\n.inputs a\n1\n.end\n1 1\n",
       "bmdrrdsea", "bmdrrdseb"},
      {".model m\n.names a b\n1 1\n", "mdr+", "mdr+"},  // no .end: the model is still open
      {".model m\n.exdc\n.names a\n1\n.end\n.names b\n", "mdxxea", "mdxxeb"},
      {".model a\n.names x\n.model b\n.end\n.model c\n", "mdaaa", "mdmem+"},
      {".end\n.model m\n.end\n.end\n", "bmea", "bmeb"},
  };
  for (const walk_case& c : cases) {
    EXPECT_EQ(places(c.text, blif_models::first), c.first) << c.text;
    EXPECT_EQ(places(c.text, blif_models::every), c.every) << c.text;
  }
}

}  // namespace
