/* Placeholder grammar: replaced by the real one. */
%define api.prefix {blif}
%{
int bliflex();
void bliferror(const char*);
%}
%token TOKEN_NL
%%
file: %empty ;
%%
