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

#include "blif/lex_blif.h"
#include "blif/parse_blif.h"
#include "base/process.h"

static void law(int group, int alternative, const char* text)
{
  if (pblif_parser->trace_stream)
    blif_debuger_law(group, alternative, text, pblif_parser->trace_level, *pblif_parser->trace_stream);
}

// Text of the token just scanned: an identifier is read before the next token.
static const char* scanned_text() { return pblif_parser->scanner->YYText(); }

// Line of the .names header of the block being read.
static int block_line = 0;
}

%union {
  String* text;
  std::list<String>* names;
  int value;
  std::list<int>* row;
  std::list<std::list<int> >* rows;
}

%token BLIFEOF 0 "$end"
%token TOKEN_NL TOKEN_model TOKEN_inputs TOKEN_outputs TOKEN_latch TOKEN_names TOKEN_end
%token TOKEN_ZERO TOKEN_ONE TOKEN_indif TOKEN_ident

%type <text> ident nom_circuit nom_declaration next_var actual_var initial_value
%type <names> ident_list declaration_bool
%type <value> value
%type <row> value_list prod
%type <rows> prod_list
%destructor { delete $$; } <text> <names> <row> <rows>

%%

boolean_automaton:
    {
      if (pblif_parser->preparse_ok == 0) {
        std::cerr << "preparsing of blif file failed ! aborting ..." << std::endl;
        krevin_exit(1);
      }
    }
    nom_declaration input_declarations output_declarations equations_list TOKEN_end
    {
      law(1, 1, "definition finale");
      delete $2;
      b_autom_dec* d = pblif_parser->declaration;
      bddpp_manager* m = d->manager_associe();
      pblif_parser->automaton = new b_automaton(d, pblif_parser->initial_values, m->Bdd_one(), m->Bdd_zero());
      std::cerr << "parsing terminated ..." << std::endl;
      pblif_parser->preparse_ok = 0;
    }
  ;

nom_declaration:
    TOKEN_model nom_circuit { law(2, 1, "definition nom declaration"); $$ = $2; }
  ;

input_declarations:
    %empty { law(3, 1, "definition liste inputs vide"); }
  | TOKEN_inputs ident_list { law(3, 2, "definition liste inputs"); delete $2; }
  ;

output_declarations:
    %empty { law(4, 1, "definition liste output vide"); }
  | TOKEN_outputs ident_list { law(4, 2, "definition liste output"); delete $2; }
  ;

/* The identifier goes straight into the list (the rule ident, inlined: its
   trace comes first, as when it is reduced on its own). */
ident_list:
    TOKEN_ident
    {
      law(6, 1, scanned_text());
      law(5, 1, "creation liste ident");
      $$ = new std::list<String>();
      $$->emplace_back(scanned_text());
    }
  | ident_list TOKEN_ident
    {
      law(6, 1, scanned_text());
      law(5, 2, "ajout ident liste");
      $1->emplace_back(scanned_text());
      $$ = $1;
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

equation_latch:
    TOKEN_latch next_var actual_var initial_value
    {
      law(9, 1, "def equation latch");
      long slot = pblif_parser->declaration->ident_associe(*$3);
      if (slot >= 0 && slot < pblif_parser->declaration->nb_state_vars)
        pblif_parser->initial_values[slot] = (*$4 == "0") ? 0 : 1;
      delete $2;
      delete $3;
      delete $4;
    }
  ;

equation_bool:
    declaration_bool TOKEN_NL prod_list TOKEN_NL
    {
      law(10, 1, "def equation bool");
      class_equation_blif block;
      block.vars.swap(*$1);  // the lists are not used again: taken, not copied
      block.pla.swap(*$3);
      block.line = block_line;
      block.bddexpression_convert(pblif_parser->declaration->wood_associee());
      delete $1;
      delete $3;
    }
  | declaration_bool TOKEN_NL
    {
      law(10, 2, "def equation bool restreinte");
      class_equation_blif block;
      block.vars.swap(*$1);
      block.line = block_line;
      block.bddexpression_convert(pblif_parser->declaration->wood_associee());
      delete $1;
    }
  ;

declaration_bool:
    TOKEN_names ident_list
    {
      law(11, 1, "def declaration bool");
      block_line = lex_blif_names_line;
      $$ = $2;
    }
  ;

next_var:
    ident { law(12, 1, "def var suivante"); $$ = $1; }
  ;

actual_var:
    ident { law(13, 1, "def var actuelle"); $$ = $1; }
  ;

initial_value:
    TOKEN_ZERO { law(14, 1, "valeur initiale 0"); $$ = new String("0"); }
  | TOKEN_ONE { law(14, 2, "valeur initiale 1"); $$ = new String("1"); }
  ;

prod_list:
    prod { law(15, 1, "premier produit"); $$ = new std::list<std::list<int> >(); $$->push_back(std::move(*$1)); delete $1; }
  | prod_list TOKEN_NL prod { law(15, 2, "OR produit"); $1->push_back(std::move(*$3)); delete $3; $$ = $1; }
  ;

prod:
    value_list { law(16, 1, "produit"); $$ = $1; }
  ;

value_list:
    value { law(17, 1, " liste de var a 1 element"); $$ = new std::list<int>(1, $1); }
  | value_list value { law(17, 2, " add var liste"); $1->push_back($2); $$ = $1; }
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
