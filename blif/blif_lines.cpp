/*
 * Splits BLIF text into logical lines and places each line in the file's models. The reader scans
 * byte by byte and gives words as views into the text; blif_lines runs it twice to gather every
 * line, while the walker takes one line at a time from a reader or a ready list. The walker looks
 * up the first word as a directive and feeds it to a state machine, so lines must pass once each
 * and in order.
 */
#include "blif/blif_lines.h"

namespace {

// What each byte is to the split: most are word bytes, which the inner loop
// passes over with one look-up each.
enum byte_kind : unsigned char { word_byte, blank_byte, line_feed, comment_mark };

struct byte_kinds
{
  byte_kind of[256];
  byte_kinds()
  {
    for (byte_kind& k : of) k = word_byte;
    of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = of[static_cast<unsigned char>('\r')] =
        blank_byte;
    of[static_cast<unsigned char>('\n')] = line_feed;
    of[static_cast<unsigned char>('#')] = comment_mark;
  }
};

const byte_kinds kinds;

// The cast keeps bytes from 0x80 up, negative where char is signed, inside the table's 0 to 255.
byte_kind kind_of(char c) { return kinds.of[static_cast<unsigned char>(c)]; }

}  // namespace

bool blif_line_reader::next(blif_line& line)
{
  words.clear();
  int first = 0;
  bool continued = false;  // the line goes on after the next line feed
  while (at != end) {
    const byte_kind k = kind_of(*at);
    if (k == line_feed) {
      number++;
      at++;
      // Blank and comment-only lines end nothing, as no word has been read yet. A continuation
      // spans one line feed only: after "a \" an empty line ends the logical line, with a as its
      // one word.
      if (!continued && !words.empty()) break;
      continued = false;
      continue;
    }
    if (k == blank_byte) {
      at++;
      continue;
    }
    // Stops before the line feed, so that the branch above counts it and ends the line.
    if (k == comment_mark) {
      while (at != end && *at != '\n') at++;
      continue;
    }
    const char* start = at;
    while (at != end && kind_of(*at) == word_byte) at++;
    std::string_view w(start, static_cast<size_t>(at - start));
    // w holds at least the byte at start, so back() is valid. One trailing backslash is taken off;
    // those inside a word stay.
    if (w.back() == '\\') {
      continued = true;
      w.remove_suffix(1);
      if (w.empty()) continue;
    }
    if (words.empty()) first = number;
    words.push_back(w);
  }
  if (words.empty()) return false;
  line = blif_line{first, blif_words{words.data(), words.size()}};
  return true;
}

blif_line_list blif_lines(std::string_view text)
{
  // Counted first, so that the array is allocated once and the lines can
  // point into it as it fills.
  size_t nb_words = 0, nb_lines = 0;
  blif_line l;
  for (blif_line_reader counting(text); counting.next(l);) {
    nb_words += l.words.size();
    nb_lines++;
  }
  blif_line_list list;
  list.words.reserve(nb_words);
  list.lines.reserve(nb_lines);
  for (blif_line_reader filling(text); filling.next(l);) {
    // Where the line's first word will land. The pointer stays valid because the reserve above has
    // room for the words of all lines, so no insert moves the array.
    const std::string_view* first = list.words.data() + list.words.size();
    list.words.insert(list.words.end(), l.words.begin(), l.words.end());
    list.lines.push_back(blif_line{l.number, blif_words{first, l.words.size()}});
  }
  return list;
}

blif_directive blif_directive_of(std::string_view word)
{
  if (word.empty() || word[0] != '.') return blif_directive::not_one;
  struct entry
  {
    const char* word;
    blif_directive kind;
  };
  // The lines of a large model are nearly all .names blocks: that one first.
  static const entry table[] = {
      {".names", blif_directive::names},
      {".model", blif_directive::model},
      {".inputs", blif_directive::inputs},
      {".outputs", blif_directive::outputs},
      {".latch", blif_directive::latch},
      {".end", blif_directive::end},
      {".subckt", blif_directive::subckt},
      {".exdc", blif_directive::exdc},
      {".gate", blif_directive::gate},
      {".conn", blif_directive::conn},
      {".blackbox", blif_directive::blackbox},
      {".mlatch", blif_directive::needs_library},
      {".search", blif_directive::search},
      {".clock", blif_directive::no_logic},
      {".clock_event", blif_directive::no_logic},
      {".cycle", blif_directive::no_logic},
      {".wire_load_slope", blif_directive::no_logic},
      {".wire", blif_directive::no_logic},
      {".input_arrival", blif_directive::no_logic},
      {".default_input_arrival", blif_directive::no_logic},
      {".output_required", blif_directive::no_logic},
      {".default_output_required", blif_directive::no_logic},
      {".input_drive", blif_directive::no_logic},
      {".default_input_drive", blif_directive::no_logic},
      {".output_load", blif_directive::no_logic},
      {".default_output_load", blif_directive::no_logic},
      {".max_input_load", blif_directive::no_logic},
      {".default_max_input_load", blif_directive::no_logic},
      {".area", blif_directive::no_logic},
      {".delay", blif_directive::no_logic},
      {".attr", blif_directive::no_logic},
      {".param", blif_directive::no_logic},
      {".cname", blif_directive::no_logic},
  };
  for (const entry& e : table)
    if (word == e.word) return e.kind;
  return blif_directive::unknown;
}

bool blif_is_latch_type(std::string_view word)
{
  return word == "re" || word == "fe" || word == "ah" || word == "al" || word == "as";
}

bool blif_model_walker::next(blif_model_line& line)
{
  if (list) {
    if (at == list->size()) return false;
    line.line = (*list)[at];
  } else if (!reader.next(line.line)) {
    return false;
  }
  line.index = at++;
  // words[0] needs a line with at least one word: the reader ensures that, and a list must too.
  line.directive = blif_directive_of(line.line.words[0]);
  line.place = place_of(line.directive);
  return true;
}

blif_place blif_model_walker::place_of(blif_directive d)
{
  if (state == past_first) return blif_place::after_end;
  if (d == blif_directive::model) {
    // With every, a .model line opens a new model from any state, even inside .exdc.
    if (state != outside && which == blif_models::first) {
      state = past_first;
      return blif_place::after_end;
    }
    state = in_body;
    return blif_place::model;
  }
  if (state == outside) return blif_place::before_model;
  // Tested before in_exdc: otherwise the .end after an .exdc would count as one of its lines and
  // the model would stay open.
  if (d == blif_directive::end) {
    state = which == blif_models::first ? past_first : outside;
    return blif_place::end;
  }
  if (state == in_exdc) return blif_place::exdc;
  switch (d) {
    case blif_directive::not_one:
      // Rows leave the state alone, so a whole run of them belongs to one .names; after a .latch
      // line, "11 1" is stray.
      return state == in_cover ? blif_place::row : blif_place::stray;
    case blif_directive::exdc:
      state = in_exdc;
      return blif_place::body;
    case blif_directive::names:
      state = in_cover;
      return blif_place::body;
    default:
      state = in_body;
      return blif_place::body;
  }
}
