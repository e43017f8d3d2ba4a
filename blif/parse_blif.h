// The BLIF reader: a word-level pre-parse that declares every name
// (blif/preparse.cpp), then the grammar whose actions build the equations and
// the automaton (blif/parse_blif.y, with the actions' helpers here).
#ifndef KREVIN_PARSE_BLIF_H
#define KREVIN_PARSE_BLIF_H

#include <fstream>
#include <istream>
#include <list>
#include <map>
#include <ostream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "automaton/b_automaton.h"
#include "base/Stringpp.h"
#include "blif/genlib.h"
#include "blif/preparse.h"

class blifFlexLexer;

// One .names block while it becomes an equation: the names (output last) and
// the rows of its cover (0, 1, or 2 for "-"). Vectors, which the grammar
// fills again for every block without an allocation per name or value.
class class_equation_blif
{
public:
  std::vector<String> vars;
  std::vector<std::vector<int> > pla;
  int line;  // line of the .names header, for messages; 0 when unknown

  class_equation_blif() : line(0) {}
  // Starts to fetch the variables of the input names, to be looked up when
  // the block is converted: on a large model each look-up is a cache miss,
  // which reading the rows meanwhile hides. (The output is found by the
  // blocks' order.)
  void fetch_vars(Bddexpressionwood* wood);
  Bddexpression* bddexpression_convert(Bddexpressionwood* wood);

private:
  std::vector<uint64_t> var_hashes;  // of the inputs of vars, from fetch_vars; empty when not fetched
};

class class_blif_parser
{
public:
  int preparse_ok;
  int trace_level;
  std::fstream* trace_stream;
  blifFlexLexer* scanner;
  b_autom_dec* declaration;
  b_automaton* automaton;
  int* initial_values;

  // What the pre-parse leaves for the grammar and for messages.
  String file_name;                        // as given to preparse, for messages
  String model_name;                       // of the .model line, once parsed
  String text;                             // the file, or its flattened hierarchy
  bool flattened = false;                  // text is the flat model of a hierarchy, to be scanned instead
  std::vector<int> line_map;               // file line of each line of a flat text; empty otherwise
  std::map<String, String> register_renames;  // register that is also an output -> the register's own name
  std::vector<std::pair<String, int> > undriven_outputs;  // output -> line of its .outputs; read as 0
  std::vector<std::pair<String, int> > constant_signals;  // read but driven by nothing -> the constant 0 or 1
  std::list<String> log_notes;             // written to the log when parsing starts
  String top_model;                        // the model to read; "" for the one no other model instantiates
  const std::vector<genlib_cell>* cell_library = nullptr;  // the cells of .gate and .subckt lines, when given

  // What the grammar's actions keep from one line to the next. The names of
  // the line being read and the rows of the block being read stay in one
  // block, refilled for every line: a large model's millions of lines then
  // cost no allocation per name or value.
  class_equation_blif reading;
  int block_line = 0;      // of the .names header of the block being read
  // The blocks mostly come in the order their outputs were declared: the
  // variable after the last block's output is tried before a look-up.
  long next_output = -1;

  class_blif_parser();
  ~class_blif_parser();
  int preparse(const char* file_name);
  int parse(std::fstream& log, int trace);
  // The text serves the reading alone: its memory goes back once the model
  // is built, or at the end of the pre-parse for a regular file that the
  // scanner reads again itself.
  void release_text();
  // The file's text again from in (the file, from its start), when the
  // pre-parse gave it back, for the search of a second variable order.
  void reload_text(std::istream& in);
  // The inputs, outputs and locals of the declaration, the names that the
  // rows give a value most often first (ties in the declared order): a
  // two-level cover's diagrams stay small when the variables that nearly
  // every row tests come first.
  std::vector<String> most_valued_first() const;
  // The same names as they are met depth first from the next-state signals
  // and the outputs (in declared order), then from every other block: the
  // names that a block's rows test, in the order the rows first test them,
  // next to each other, then the blocks that define them. In this order the
  // literals of a row are neighbours, wherever the declaration put them.
  std::vector<String> network_order() const;
  // The nodes of the diagrams of the model's covers, shared, with the
  // registers and next-state signals first and then the names of order; -1
  // when they need more than about most.
  long diagram_nodes(const std::vector<String>& order, long most) const;
  // Replaces order (most_valued_first's names) with network_order's when
  // the diagrams need fewer nodes in that one; true when it does.
  bool network_order_first(std::vector<String>& order) const;
  // Reorders order (most_valued_first's names) as sifting finds for the
  // covers of the model, the registers and next-state signals staying
  // first; false, and order as it was, when the search gave up.
  bool sifted_order(std::vector<String>& order) const;

  // The file and its line, for the start of a message: "m.blif: line 7: ".
  String where(int line) const;
  String file_prefix() const;  // "m.blif: ", or "" when no file was named
  // The file's line of a line of the text read.
  int file_line(int line) const;
};

extern class_blif_parser* pblif_parser;

int bliflex();
void bliferror(const char* msg);
void blif_debuger_law(int group, int alternative, const char* text, int level, std::ostream& out);

#endif
