// LaTeX documentation (".tex"): a complete document listing the interface,
// the registers and every equation in evaluation order.
#include "automaton/b_automaton.h"
#include "targets/writer_kit.h"

#include <memory>

namespace {

// BLIF names may carry any printable character. Each one LaTeX gives a
// meaning is written so that it prints as itself: in formulas (math mode) by
// math_specials, in running text by text_specials. "_" is left to
// latex_String_filter, the one rule names have always had.
String escaped(const String& name, bool math)
{
  String text;
  for (char c : name) switch (c) {
      case '$': case '%': case '&': case '#': case '{': case '}': text += '\\'; text += c; break;
      case '\\': text += math ? "\\backslash{}" : "\\textbackslash{}"; break;
      case '^': text += math ? "\\text{\\textasciicircum}" : "\\textasciicircum{}"; break;
      case '~': text += math ? "\\text{\\textasciitilde}" : "\\textasciitilde{}"; break;
      default: text += c;
    }
  return text;
}

bool has_specials(const String& name) { return name.find_first_of("$%&#{}\\^~") != String::npos; }

String math_specials(const String& name) { return has_specials(name) ? escaped(name, true) : name; }
String text_specials(const String& name) { return has_specials(name) ? escaped(name, false) : name; }

// A name in a formula or a list, as the equations write it.
String math_name(const String& name) { return latex_String_filter(math_specials(name)); }

// One LaTeX document being written.
struct latex_writer
{
  b_automaton& a;
  std::ostream& out;
  const int level;

  void preamble(const String& name);
  void interface();
  void registers();
  void equations();
};

void latex_writer::preamble(const String& name)
{
  out << R"(\documentclass[11pt,a4paper]{article}
\usepackage[francais]{babel}
\usepackage{epsfig}
\usepackage{float}
\usepackage{amsmath}
\usepackage{amssymb}
\usepackage{times}
\setlength{\textheight}{23.5cm}
\setlength{\hoffset}{-2cm}
\setlength{\oddsidemargin}{1cm}
\setlength{\voffset}{-1cm}
\setlength{\textwidth}{17cm}

\pagestyle{empty}

\begin{document}
{\bf \noindent Orvanne}\
\vspace{1cm}
\begin{center}
)";
  // The module name is text, where a bare underscore is an error.
  out << "{\\huge module: " << latex_String_filter(text_specials(name)) << "}\n";
  out << "\\end{center}\n";
}

// Every name is written the same in the lists as in the equations: o_1 reads
// the same everywhere.
void latex_writer::interface()
{
  if (a.nb_inputs > 0) {
    out << "\\section{Entr\\'ee(s) bool\\'eenne(s):} \n\\begin{itemize}\n";
    for (int j = 0; j < a.nb_inputs; j++) out << "\\item $" << math_name(a.input_names[j]) << "$: \n";
    out << "\\end{itemize}\n\n";
  }
  out << '\n';
  if (a.nb_outputs > 0) {
    out << "\\section{Sortie(s) bool\\'eenne(s):} \n\\begin{itemize}\n";
    for (int k = 0; k < a.nb_outputs; k++) out << "\\item $" << math_name(a.output_names[k]) << "$\n";
    out << "\\end{itemize}\n\n";
  }
}

// A list without items does not build: without registers the section stays
// empty.
void latex_writer::registers()
{
  out << "\\section{Registre(s):}\n";
  if (a.nb_state_vars > 0) {
    out << "\\begin{itemize}\n";
    for (int i = 0; i < a.nb_state_vars; i++)
      out << "\\item $" << math_name(a.state_var_names[i]) << "$ valeur initiale: $"
          << initial_word(a.initial_values[i], "true", "false", "???") << "$, nouvelle valeur sur front: $"
          << math_name(a.next_state_var_names[i]) << "$\n";
    out << "\\end{itemize}\n";
  }
  out << '\n';
}

void latex_writer::equations()
{
  if (a.nb_equ_def() == 0) return;
  out << "\\section{\\'Equation(s):}\n";
  a.wood->Put_latex(out, level);
  out << '\n';
}

}  // namespace

void b_automaton::LATEX_put(std::ostream& out, int level, const String& name)
{
  latex_writer file{*this, out, level};
  file.preamble(name);
  file.interface();
  file.registers();
  file.equations();
  out << "\\end{document}\n\n";
}

namespace {

// latex_String_filter(s) appended to text: every "_" escaped. Byte by byte:
// names are short and most have several "_", each a piece to append else.
void append_latex_filtered(String& text, const String& s)
{
  for (char c : s) {
    if (c == '_') text.push_back('\\');
    text.push_back(c);
  }
}

// The renderers write names through the manager: while the respelling
// lives, names with characters LaTeX reserves are written escaped; the
// others keep no entry, which writes them as they are (and none is made
// when no name has one).
std::unique_ptr<respelling> latex_spellings(bddpp_manager* m)
{
  name_spellings spellings;
  for (int32_t id = 0; m && id < m->nb_vars; id++)
    if (has_specials(m->var_names[id])) spellings[id] = escaped(m->var_names[id], true);
  if (spellings.empty()) return nullptr;
  return std::make_unique<respelling>(m, std::move(spellings));
}

// The text put_latex writes, appended to text; sop is room for the formula.
void append_latex(Bddexpression& e, String& text, String& sop, int level)
{
  if (!equation_complete(e)) return;
  bddpp_manager* m = e.wood->manager;
  String spare;
  const String& name = m->name_ref_by_bdd(e.bdd_var, spare);
  const String& left =
      m->spelling && e.bdd_var.root->var_id >= 0 ? display_name(m, e.bdd_var.root->var_id) : name;
  sop.clear();
  m->append_sop(sop, " + ", ".", "\\overline{", "}", e.bdd_exp, level);
  text += '$';
  append_latex_filtered(text, left);
  text += " = ";
  append_latex_filtered(text, sop);
  text += '$';
}

}  // namespace

void Bddexpressionwood::Put_latex(std::ostream& out, int level)
{
  const std::unique_ptr<respelling> spelled = latex_spellings(manager);
  out << "\\begin{itemize}" << '\n';
  String sop;
  write_equations(out, *this, [&](Bddexpression& e, String& text) {
    text += "\\item ";
    append_latex(e, text, sop, level);
    text += '\n';
  });
  out << "\\end{itemize}" << '\n';
}

void Bddexpression::put_latex(std::ostream& out, int level)
{
  const std::unique_ptr<respelling> spelled = latex_spellings(wood ? wood->manager : nullptr);
  String text, sop;
  append_latex(*this, text, sop, level);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
