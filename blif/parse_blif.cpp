// Placeholder: replaced by the reader.
#include "blif/parse_blif.h"
#include "blif/lex_blif.h"
#include <iostream>
class_blif_parser* pblif_parser = nullptr;
class_blif_parser::class_blif_parser()
    : preparse_ok(0), trace_level(0), trace_stream(nullptr), scanner(nullptr), declaration(nullptr),
      automaton(nullptr), initial_values(nullptr) { pblif_parser = this; }
class_blif_parser::~class_blif_parser() {}
int class_blif_parser::preparse(const char*) { return 1; }
int class_blif_parser::parse(std::fstream&, int) { return 1; }
int bliflex() { return 0; }
void bliferror(const char* m) { std::cerr << m << std::endl; }
