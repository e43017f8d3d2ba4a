/* BLIF grammar: the accepted subset of one model. Its actions build one
   equation per .names block, the initial values of the registers and, at
   .end, the automaton. */
%define api.prefix {blif}
%define parse.error verbose

%code requires {
#include <list>
#include "base/Stringpp.h"
}

%code {
#include <iostream>
#include <utility>
#include <vector>

#include "blif/lex_blif.h"
#include "blif/parse_blif.h"
#include "base/process.h"

static void law(int group, int alternative, const char* text)
{
  // Only level 1 traces the rules: every other level costs no call per rule.
  if (pblif_parser->trace_stream && pblif_parser->trace_level == 1)
    blif_debuger_law(group, alternative, text, pblif_parser->trace_level, *pblif_parser->trace_stream);
}

// Text of the token just scanned: an identifier is read before the next token.
static const char* scanned_text() { return pblif_parser->scanner->YYText(); }

// The names of the line being read and the rows of the block being read.
static class_equation_blif& reading() { return pblif_parser->reading; }

// An equation out = in, as a one-row block.
static void add_buffer(const String& in, const String& out)
{
  class_equation_blif block;
  block.vars = {in, out};
  block.pla = {{1, 1}};
  block.line = pblif_parser->block_line;
  block.bddexpression_convert(pblif_parser->declaration->wood_associee());
}
}

%union {
  String* text;
  int value;
}

%token BLIFEOF 0 "$end"
%token TOKEN_NL TOKEN_model TOKEN_inputs TOKEN_outputs TOKEN_latch TOKEN_names TOKEN_end
%token TOKEN_ZERO TOKEN_ONE TOKEN_indif TOKEN_ident

%type <text> ident nom_circuit nom_declaration
%type <value> value
%destructor { delete $$; } <text>

%%

boolean_automaton:
    {
      if (pblif_parser->preparse_ok == 0) {
        std::cerr << "preparsing of blif file failed ! aborting ..." << std::endl;
        throw fatal_error(1);
      }
    }
    nom_declaration declarations equations_list model_end
    {
      law(1, 1, "definition finale");
      if ($2) pblif_parser->model_name = *$2;
      delete $2;
      b_autom_dec* d = pblif_parser->declaration;
      for (const auto& output : pblif_parser->undriven_outputs) {
        class_equation_blif zero;  // a block with no rows: the constant 0
        zero.vars = {output.first};
        zero.line = output.second;
        zero.bddexpression_convert(d->wood_associee());
      }
      for (const auto& constant : pblif_parser->constant_signals) {
        class_equation_blif block;  // no rows: 0; one empty row: 1
        block.vars = {constant.first};
        if (constant.second) block.pla = {{1}};
        block.bddexpression_convert(d->wood_associee());
      }
      bddpp_manager* m = d->manager_associe();
      pblif_parser->automaton = new b_automaton(d, pblif_parser->initial_values, m->Bdd_one(), m->Bdd_zero());
      krevin_note(std::cerr) << "parsing terminated ..." << std::endl;
      pblif_parser->preparse_ok = 0;
    }
  ;

nom_declaration:
    TOKEN_model nom_circuit { law(2, 1, "definition nom declaration"); $$ = $2; }
  ;

/* .inputs and .outputs lines, each list added to the earlier ones (the
   pre-parse collected the names); a line may be empty. */
declarations:
    %empty { law(3, 1, "definition liste inputs vide"); }
  | declarations TOKEN_inputs { law(3, 2, "definition liste inputs"); }
  | declarations TOKEN_inputs ident_list { law(3, 2, "definition liste inputs"); }
  | declarations TOKEN_outputs { law(4, 2, "definition liste output"); }
  | declarations TOKEN_outputs ident_list { law(4, 2, "definition liste output"); }
  ;

/* The end of the file ends the model too (the pre-parse warned). */
model_end:
    TOKEN_end
  | %empty
  ;

/* The identifier goes straight into the names of the line (the rule ident,
   inlined: its trace comes first, as when it is reduced on its own). */
ident_list:
    TOKEN_ident
    {
      law(6, 1, scanned_text());
      law(5, 1, "creation liste ident");
      reading().vars.clear();
      reading().vars.emplace_back(scanned_text());
    }
  | ident_list TOKEN_ident
    {
      law(6, 1, scanned_text());
      law(5, 2, "ajout ident liste");
      reading().vars.emplace_back(scanned_text());
    }
  ;

ident:
    TOKEN_ident { $$ = new String(scanned_text()); law(6, 1, $$->c_str()); }
  ;

equations_list:
    %empty { law(7, 1, "equation booleenne gen seule"); }
  | equations_list equation { law(7, 2, "ajout equation gen liste"); }
  ;

equation:
    equation_latch { law(8, 1, "equation de latch"); }
  | equation_bool { law(8, 1, "equation boolenne"); }
  ;

/* ".latch input output [type control] [initial value]", as the pre-parse
   checked it: 0 and 1 are known values, 2, 3 and none unknown (2). */
equation_latch:
    TOKEN_latch ident_list
    {
      law(9, 1, "def equation latch");
      const std::vector<String>& w = reading().vars;
      if (w.size() < 2 || w.size() > 5) {
        std::cerr << pblif_parser->where(lex_blif_names_line) << "a .latch line needs 2 to 5 words" << std::endl;
        YYABORT;
      }
      String reg = w[1];
      auto renamed = pblif_parser->register_renames.find(reg);
      if (renamed != pblif_parser->register_renames.end()) reg = renamed->second;
      const String init = w.size() == 3 ? w[2] : w.size() == 5 ? w[4] : String();
      long slot = pblif_parser->declaration->ident_associe(reg);
      if (slot >= 0 && slot < pblif_parser->declaration->nb_state_vars)
        pblif_parser->initial_values[slot] = init == "0" ? 0 : init == "1" ? 1 : 2;
      if (reg != w[1]) add_buffer(reg, w[1]);  // the output reads the register
    }
  ;

equation_bool:
    declaration_bool TOKEN_NL prod_list TOKEN_NL
    {
      law(10, 1, "def equation bool");
      reading().line = pblif_parser->block_line;
      reading().bddexpression_convert(pblif_parser->declaration->wood_associee());
    }
  | declaration_bool TOKEN_NL
    {
      law(10, 2, "def equation bool restreinte");
      reading().line = pblif_parser->block_line;
      reading().bddexpression_convert(pblif_parser->declaration->wood_associee());
    }
  ;

/* The rows that follow are the block's own. */
declaration_bool:
    TOKEN_names ident_list
    {
      law(11, 1, "def declaration bool");
      pblif_parser->block_line = lex_blif_names_line;
      reading().pla.clear();
      reading().fetch_vars(pblif_parser->declaration->wood_associee());
    }
  ;

prod_list:
    prod { law(15, 1, "premier produit"); }
  | prod_list TOKEN_NL prod { law(15, 2, "OR produit"); }
  ;

prod:
    value_list { law(16, 1, "produit"); }
  ;

/* A row's first value opens it, with room for one value per name. */
value_list:
    value
    {
      law(17, 1, " liste de var a 1 element");
      reading().pla.emplace_back();
      reading().pla.back().reserve(reading().vars.size());
      reading().pla.back().push_back($1);
    }
  | value_list value { law(17, 2, " add var liste"); reading().pla.back().push_back($2); }
  ;

value:
    TOKEN_ZERO { law(18, 1, "operateur ``0 logique''"); $$ = 0; }
  | TOKEN_ONE { law(18, 2, "operateur ``1 logique''"); $$ = 1; }
  | TOKEN_indif { law(18, 3, "indiferent detecte :"); $$ = 2; }
  ;

nom_circuit:
    ident { law(19, 1, "nom circuit"); $$ = $1; }
  ;

%%
