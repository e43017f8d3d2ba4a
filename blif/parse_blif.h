// The BLIF reader: a word-level pre-parse that declares every name, then the
// grammar whose actions build the equations and the automaton.
#ifndef KREVIN_PARSE_BLIF_H
#define KREVIN_PARSE_BLIF_H

#include <fstream>

#include "../automaton/b_automaton.h"
#include "../driver/Stringpp.h"

class blifFlexLexer;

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

  class_blif_parser();
  ~class_blif_parser();
  int preparse(const char* file_name);
  int parse(std::fstream& log, int trace);
};

extern class_blif_parser* pblif_parser;

#endif
