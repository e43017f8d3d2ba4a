// The reader's class, and what the grammar's actions call: a .names block
// made an equation, the scanner, the messages and the trace of the rules.
#include "blif/parse_blif.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <vector>

#include "base/process.h"
#include "blif/lex_blif.h"
#include "parse_blif.tab.hh"

class_blif_parser* pblif_parser = nullptr;

class_blif_parser::class_blif_parser()
    : preparse_ok(0), trace_level(0), trace_stream(nullptr), scanner(nullptr), declaration(nullptr),
      automaton(nullptr), initial_values(nullptr)
{
  pblif_parser = this;
}

class_blif_parser::~class_blif_parser() {}

String class_blif_parser::file_prefix() const { return file_name.empty() ? String() : file_name + ": "; }

String class_blif_parser::where(int line) const
{
  return file_prefix() + "line " + std::to_string(file_line(line)) + ": ";
}

int class_blif_parser::file_line(int line) const
{
  if (line_map.empty()) return line;
  if (line < 1) return line_map.front();
  return line_map[std::min(static_cast<size_t>(line), line_map.size()) - 1];
}

int class_blif_parser::parse(std::fstream& log, int trace)
{
  trace_stream = &log;
  trace_level = trace;
  for (const String& note : log_notes) log << note << '\n';
  // Every parse starts from the first block, after a new variable order too.
  block_line = 0;
  next_output = -1;
  // A flattened hierarchy is scanned from its flat text.
  std::istringstream flat_stream;
  if (flattened) {
    flat_stream.str(text);
    scanner->yyrestart(&flat_stream);
  }
  return blifparse();
}

void class_equation_blif::fetch_vars(Bddexpressionwood* wood)
{
  var_hashes.resize(vars.empty() ? 0 : vars.size() - 1);
  for (size_t k = 0; k < var_hashes.size(); k++) var_hashes[k] = wood->manager->prefetch_var_by_name(vars[k]);
}

Bddexpression* class_equation_blif::bddexpression_convert(Bddexpressionwood* wood)
{
  bddpp_manager* m = wood->manager;
  const size_t n = vars.size();
  const String& output = vars.back();

  // A row's output value: 0, or 1 for a 1, a "-" or no value at all.
  bool on_rows = false, off_rows = false;
  for (const std::vector<int>& row : pla) {
    if (row.size() > n) {
      if (line > 0 && pblif_parser) std::cerr << pblif_parser->where(line);
      std::cerr << "error in blif definition about " << output << " variable" << std::endl;
      throw fatal_error(1);
    }
    if (row.size() == n && row.back() == 0) off_rows = true;
    else on_rows = true;
  }
  if (on_rows && off_rows) {
    // The cover would mean neither its ON-set nor its OFF-set.
    if (line > 0 && pblif_parser) std::cerr << pblif_parser->where(line);
    std::cerr << "error in blif definition about " << output << " variable: the .names block";
    std::cerr << " mixes rows with output 0 and rows with output 1" << std::endl;
    throw fatal_error(1);
  }

  // The input variables, looked up once for all the rows.
  std::vector<bdd> inputs;
  inputs.reserve(n - 1);
  m->vars_by_name(vars.data(), var_hashes.size() + 1 == n ? var_hashes.data() : nullptr, n - 1, inputs);
  var_hashes.clear();

  // Row by row, in source order: node numbers depend on this order.
  bdd f = m->Bdd_zero();
  std::vector<bdd> literals;
  for (const std::vector<int>& row : pla) {
    literals.clear();
    size_t i = 0;
    for (int v : row) {
      if (i + 1 >= n) break;  // the output column
      if (v == 1) literals.push_back(inputs[i]);
      else if (v == 0) literals.push_back(m->Bdd_not(inputs[i]));
      i++;
    }
    // The cube is the conjunction of the literals in column order.
    f = m->Bdd_or(f, m->and_literals(literals));
  }
  if (off_rows) f = m->Bdd_not(f);

  long unhinted = -1;
  long& next_output = pblif_parser ? pblif_parser->next_output : unhinted;
  const long index = m->Index_var_by_name(output, next_output);
  if (index >= 0) next_output = index + 1;
  return new Bddexpression(wood, index >= 0 ? m->Bdd_var_by_index(index) : m->Bdd_zero(), f, 0, 0);
}

int bliflex() { return pblif_parser->scanner->yylex(); }

// Bison's message, with the line of the token it could not take and, after
// its kind, the token's text: "m.blif: line 7: syntax error, unexpected
// TOKEN_ident "x", expecting TOKEN_NL".
void bliferror(const char* msg)
{
  String text = msg;
  int line = 0;
  if (pblif_parser && pblif_parser->scanner) {
    const char* found = pblif_parser->scanner->YYText();
    const int length = pblif_parser->scanner->YYLeng();
    line = pblif_parser->scanner->lineno() - static_cast<int>(std::count(found, found + length, '\n'));
    const String unexpected = "syntax error, unexpected ";
    if (text.compare(0, unexpected.size(), unexpected) == 0) {
      size_t after = text.find(',', unexpected.size());
      if (after == String::npos) after = text.size();
      String shown(found, std::min(length, 40));
      if (length > 40) shown += "...";
      const String token = text.substr(unexpected.size(), after - unexpected.size());
      String what = token == "TOKEN_NL" ? String(" (end of line)") : " \"" + shown + "\"";
      if (token != "$end") text.insert(after, what);
    }
  }
  if (line > 0 && pblif_parser) std::cerr << pblif_parser->where(line);
  std::cerr << text << std::endl;
}

void blif_debuger_law(int group, int alternative, const char* text, int level, std::ostream& out)
{
  if (level != 1) return;
  out << group;
  if (alternative != 1) out << "," << alternative;
  out << " --> " << text << std::endl;
  out.flush();
}
