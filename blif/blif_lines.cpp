#include "blif/blif_lines.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::vector<blif_line> blif_lines(std::string_view text)
{
  std::vector<blif_line> lines;
  const char* at = text.data();
  const char* end = at + text.size();
  int line = 1;
  bool continued = false;  // the current logical line goes on after the line feed
  bool open = false;       // words still join the last logical line
  while (at != end) {
    char c = *at;
    if (c == '\n') {
      line++;
      at++;
      if (!continued) open = false;
      continued = false;
      continue;
    }
    if (is_blank(c)) {
      at++;
      continue;
    }
    if (c == '#') {
      while (at != end && *at != '\n') at++;
      continue;
    }
    const char* first = at;
    while (at != end && !is_blank(*at) && *at != '\n' && *at != '#') at++;
    std::string_view word(first, static_cast<size_t>(at - first));
    if (word.back() == '\\') {
      continued = true;
      word.remove_suffix(1);
      if (word.empty()) continue;
    }
    if (!open) lines.push_back(blif_line{line, {}});
    open = true;
    lines.back().words.push_back(word);
  }
  return lines;
}

bool blif_is_core_directive(std::string_view word)
{
  blif_directive d = blif_directive_of(word);
  return d == blif_directive::model || d == blif_directive::inputs || d == blif_directive::outputs ||
         d == blif_directive::names || d == blif_directive::latch || d == blif_directive::end;
}

blif_directive blif_directive_of(std::string_view word)
{
  if (word.empty() || word[0] != '.') return blif_directive::not_one;
  struct entry
  {
    const char* word;
    blif_directive kind;
  };
  static const entry table[] = {
      {".model", blif_directive::model},
      {".inputs", blif_directive::inputs},
      {".outputs", blif_directive::outputs},
      {".names", blif_directive::names},
      {".latch", blif_directive::latch},
      {".end", blif_directive::end},
      {".subckt", blif_directive::subckt},
      {".exdc", blif_directive::exdc},
      {".gate", blif_directive::needs_library},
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
