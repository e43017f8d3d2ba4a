// Renderers of one language each, over the manager's diagrams: the VHDL
// node array and the ESTEREL signal expression of a formula.
#ifndef KREVIN_NODE_RENDERERS_H
#define KREVIN_NODE_RENDERERS_H

#include <ostream>

#include "base/Stringpp.h"
#include "bdd/bddpp.h"

// One assignment of the node array array_name for each node of n's graph not
// yet marked, children first, each node then marked.
void Print_node_for_eval_VHDL(bddpp_manager& m, const String& var_prefix, const String& var_suffix,
                              const String& array_name, std::ostream& os, bdd_node* n);
// The same appending its lines to a text, which the caller writes at once.
void append_node_for_eval_vhdl(bddpp_manager& m, String& text, const String& var_prefix, const String& var_suffix,
                               const String& array_name, bdd_node* n);
// Assigns the node of the input variable name from the input itself, and
// marks it.
void Print_node_for_eval_VHDL_input(bddpp_manager& m, const String& var_prefix, const String& var_suffix,
                                    const String& array_name, std::ostream& os, const String& name);
// Assigns '0' to the node of the variable name.
void Print_node_for_eval_VHDL_reset_input(bddpp_manager& m, const String& array_name, std::ostream& os,
                                          const String& name);
// "not " when f is complemented, then array_name "(" node number ")".
String vhdl_node_name(const bdd& f, const String& array_name);

// The ESTEREL formula of f: "not tick" for ZERO, "tick" for ONE, otherwise
// the sum of products with " or ", " and " and "not ".
String Print_sop_to_ESTEREL_String(bddpp_manager& m, bdd f, int method);
// Appends to s the text that Print_sop_to_ESTEREL_String returns.
void append_esterel_sop(bddpp_manager& m, String& s, bdd f, int method);

#endif
