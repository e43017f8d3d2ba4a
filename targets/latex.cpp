// LaTeX documentation (".tex"): a complete document listing the interface,
// the registers and every equation in evaluation order.
#include "automaton/b_automaton.h"

namespace {

const char* initial_value_word(int v)
{
  if (v == 1) return "true";
  if (v == 0) return "false";
  return "???";
}

// Input and output names go into math mode as they are, so that a_b reads as
// a subscript. A name that math mode cannot read that way (a second
// underscore is a double subscript, a final one has nothing to lower) would
// stop the document from building: those names are written escaped.
String math_name(const String& name)
{
  size_t underscores = 0;
  for (char c : name)
    if (c == '_') underscores++;
  if (underscores > 1 || (!name.empty() && name.back() == '_')) return latex_String_filter(name);
  return name;
}

}  // namespace

void b_automaton::LATEX_put(std::ostream& out, int level, const String& name)
{
  out << "\\documentclass[11pt,a4paper]{article}" << '\n';
  out << "\\usepackage[francais]{babel}" << '\n';
  out << "\\usepackage{epsfig}" << '\n';
  out << "\\usepackage{float}" << '\n';
  out << "\\usepackage{amsmath}" << '\n';
  out << "\\usepackage{amssymb}" << '\n';
  out << "\\usepackage{times}" << '\n';
  out << "\\setlength{\\textheight}{23.5cm}" << '\n';
  out << "\\setlength{\\hoffset}{-2cm}" << '\n';
  out << "\\setlength{\\oddsidemargin}{1cm}" << '\n';
  out << "\\setlength{\\voffset}{-1cm}" << '\n';
  out << "\\setlength{\\textwidth}{17cm}" << '\n';
  out << '\n';
  out << "\\pagestyle{empty}" << '\n';
  out << '\n';
  out << "\\begin{document}" << '\n';
  out << "{\\bf \\noindent Orvanne}" << "\\" << '\n';
  out << "\\vspace{1cm}" << '\n';
  out << "\\begin{center}" << '\n';
  // The module name is text, where a bare underscore is an error.
  out << "{\\huge module: " << latex_String_filter(name) << "}" << '\n';
  out << "\\end{center}" << '\n';
  if (nb_inputs > 0) {
    out << "\\section{Entr\\'ee(s) bool\\'eenne(s):} " << '\n';
    out << "\\begin{itemize}" << '\n';
    for (int j = 0; j < nb_inputs; j++) out << "\\item $" << math_name(input_names[j]) << "$: " << '\n';
    out << "\\end{itemize}" << '\n';
    out << '\n';
  }
  out << '\n';
  if (nb_outputs > 0) {
    out << "\\section{Sortie(s) bool\\'eenne(s):} " << '\n';
    out << "\\begin{itemize}" << '\n';
    for (int k = 0; k < nb_outputs; k++) out << "\\item $" << math_name(output_names[k]) << "$" << '\n';
    out << "\\end{itemize}" << '\n';
    out << '\n';
  }
  out << "\\section{Registre(s):}" << '\n';
  // A list without items does not build: without registers the section stays
  // empty.
  if (nb_state_vars > 0) {
    out << "\\begin{itemize}" << '\n';
    for (int i = 0; i < nb_state_vars; i++)
      out << "\\item $" << latex_String_filter(state_var_names[i]) << "$ valeur initiale: $"
          << initial_value_word(initial_values[i]) << "$" << ", nouvelle valeur sur front: $"
          << latex_String_filter(next_state_var_names[i]) << "$" << '\n';
    out << "\\end{itemize}" << '\n';
  }
  out << '\n';
  if (nb_equ_def() > 0) {
    out << "\\section{\\'Equation(s):}" << '\n';
    wood->Put_latex(out, level);
    out << '\n';
  }
  out << "\\end{document}" << '\n';
  out << '\n';
}

namespace {

// latex_String_filter(s) appended to text: every "_" escaped.
void append_latex_filtered(String& text, const String& s)
{
  size_t from = 0;
  for (size_t at = s.find('_'); at != String::npos; at = s.find('_', from)) {
    text.append(s, from, at - from);
    text += "\\_";
    from = at + 1;
  }
  text.append(s, from, String::npos);
}

// The text put_latex writes, appended to text; sop is room for the formula.
void append_latex(Bddexpression& e, String& text, String& sop, int level)
{
  if (e.wood == nullptr || e.wood->manager == nullptr) return;
  if (!e.bdd_var.manager || !e.bdd_var.root || !e.bdd_exp.manager || !e.bdd_exp.root) return;
  bddpp_manager* m = e.wood->manager;
  String spare;
  const String& name = m->Name_ref_by_bdd(e.bdd_var, spare);
  const String& left =
      !m->rename.empty() && e.bdd_var.root->var_id >= 0 ? m->display_name(e.bdd_var.root->var_id) : name;
  sop.clear();
  m->Append_sop(sop, " + ", ".", "\\overline{", "}", e.bdd_exp, level);
  text += '$';
  append_latex_filtered(text, left);
  text += " = ";
  append_latex_filtered(text, sop);
  text += '$';
}

}  // namespace

void Bddexpressionwood::Put_latex(std::ostream& out, int level)
{
  out << "\\begin{itemize}" << '\n';
  String text, sop;
  for (long i : evaluation_order()) {
    Bddexpression* e = exp_table[i];
    if (e == nullptr) continue;
    text += "\\item ";
    append_latex(*e, text, sop, level);
    text += '\n';
    write_text_when_large(out, text);
  }
  write_text(out, text);
  out << "\\end{itemize}" << '\n';
}

void Bddexpression::put_latex(std::ostream& out, int level)
{
  String text, sop;
  append_latex(*this, text, sop, level);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
