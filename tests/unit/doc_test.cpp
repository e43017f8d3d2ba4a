// Documentation targets: whole plain-text and LaTeX files of small models,
// checked line by line against their templates, and the LaTeX build.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "automaton/b_automaton.h"
#include "targets/naming.h"
#include "tests/support/testutil.h"

namespace {

// The fixed head of each LaTeX file, compared character for character. It stops just inside the
// open center environment, so an expected text that follows it starts with the title and then
// closes that environment.
const std::string latex_preamble =
    "\\documentclass[11pt,a4paper]{article}\n"
    "\\usepackage[francais]{babel}\n"
    "\\usepackage{epsfig}\n"
    "\\usepackage{float}\n"
    "\\usepackage{amsmath}\n"
    "\\usepackage{amssymb}\n"
    "\\usepackage{times}\n"
    "\\setlength{\\textheight}{23.5cm}\n"
    "\\setlength{\\hoffset}{-2cm}\n"
    "\\setlength{\\oddsidemargin}{1cm}\n"
    "\\setlength{\\voffset}{-1cm}\n"
    "\\setlength{\\textwidth}{17cm}\n"
    "\n"
    "\\pagestyle{empty}\n"
    "\n"
    "\\begin{document}\n"
    "{\\bf \\noindent Orvanne}\\\n"
    "\\vspace{1cm}\n"
    "\\begin{center}\n";

// Registers s_0 (initially 1) and s1 (initially 0), an unused input with an
// underscore, and a local t that the output reads: t has a higher number than
// carry but is evaluated first.
const std::string counter_blif =
    ".model cnt\n"
    ".inputs en rst_n\n"
    ".outputs carry\n"
    ".latch s_0n s_0 1\n"
    ".latch s1n s1 0\n"
    ".names en s_0 s_0n\n"
    "10 1\n"
    "01 1\n"
    ".names en s_0 s1 s1n\n"
    "110 1\n"
    "0-1 1\n"
    "1-1 1\n"
    ".names en s_0 t\n"
    "11 1\n"
    ".names t s1 carry\n"
    "11 1\n"
    ".end\n";

// What one run leaves behind: its temporary directory and the full text of the two files it wrote.
// The texts are held in memory, but the directory stays until the test calls remove_dir.
struct doc_run
{
  std::string dir, doc, tex;
};

// The result of the command is dropped, so a directory that can't be removed does not fail a test.
void remove_dir(const doc_run& g) { run_command("rm -rf " + shell_quote(g.dir)); }

// Writes the model as base.blif in a new directory and runs the program there on the bare base
// name. The output files take their names from base, not from the .model line.
doc_run run_model(const std::string& base, const std::string& blif, const std::string& level)
{
  doc_run g;
  g.dir = make_temp_dir("doc");
  write_file(g.dir + "/" + base + ".blif", blif);
  // One run writes both files, so the plain text and the LaTeX describe the same equations at the
  // same level.
  run_result r = run_krevin({base, "-doc", "-latex", level}, g.dir);
  // This must be an EXPECT: the ASSERT macros return without a value, which a function returning
  // doc_run can't do. After a failed run the reads below still happen.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  g.doc = read_file(g.dir + "/" + base + ".doc");
  g.tex = read_file(g.dir + "/" + base + ".tex");
  return g;
}

TEST(DocFiles, ModelWithRegistersAndEquations)
{
  doc_run g = run_model("cnt", counter_blif, "-O0");
  // The whole file is compared, so blank lines count too. At -O0 the terms of s1n do not overlap:
  // with s_0 and s1 both 1 it is 1, with s_0 at 1 and s1 at 0 it is en, and with s_0 at 0 it is
  // s1. The local t has an equation but is not among the outputs, and rst_n is listed although no
  // equation reads it.
  EXPECT_EQ(g.doc,
            "module: cnt\n"
            "\n"
            "Entree(s) booleenne(s): en, rst_n\n"
            "\n"
            "Sortie(s) booleenne(s): carry\n"
            "\n"
            "Registre(s):\n"
            " - s_0 valeur initiale: true, prochaine valeur: s_0n\n"
            " - s1 valeur initiale: false, prochaine valeur: s1n\n"
            "\n"
            "Equation(s):\n"
            "s_0n = s_0 and not en or not s_0 and en;\n"
            "s1n = s_0 and s1 or s_0 and not s1 and en or not s_0 and s1;\n"
            "t = s_0 and en;\n"
            "carry = s1 and t;\n"
            "\n"
            "fin de la documentation ...\n"
            "\n");
  remove_dir(g);
}

// One function, three spellings: -O0 gives three separate terms, -O1 merges them into two, and -O2
// writes the same two with the single literal first. For s_0 = 1, s1 = 0, en = 1 all of them give
// 1. The other equations read the same at each level.
TEST(DocFiles, LevelChoosesTheCover)
{
  const struct
  {
    const char* level;
    // The full expected line, with its line end, because it is pasted between its neighbours in
    // the search below.
    const char* s1n;
  } cases[] = {
      {"-O0", "s1n = s_0 and s1 or s_0 and not s1 and en or not s_0 and s1;\n"},
      {"-O1", "s1n = s_0 and en or s1;\n"},
      {"-O2", "s1n = s1 or s_0 and en;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    doc_run g = run_model("cnt", counter_blif, c.level);
    // The searched text runs from the section heading to the closing line, so a missing, added or
    // reordered equation makes the search fail.
    EXPECT_NE(g.doc.find("\nEquation(s):\ns_0n = s_0 and not en or not s_0 and en;\n" + std::string(c.s1n) +
                         "t = s_0 and en;\ncarry = s1 and t;\n\nfin"),
              std::string::npos)
        << g.doc;
    remove_dir(g);
  }
}

TEST(LatexFiles, ModelWithRegistersAndEquations)
{
  doc_run g = run_model("cnt", counter_blif, "-O2");
  // In the formulas a dot is "and", a plus is "or" and an overline is "not". The cover of s1n is
  // the -O2 one, with s1 ahead of the product. The space after the colon of each input item is
  // part of the comparison.
  EXPECT_EQ(g.tex, latex_preamble +
                       "{\\huge module: cnt}\n"
                       "\\end{center}\n"
                       "\\section{Entr\\'ee(s) bool\\'eenne(s):} \n"
                       "\\begin{itemize}\n"
                       "\\item $en$: \n"
                       "\\item $rst\\_n$: \n"
                       "\\end{itemize}\n"
                       "\n"
                       "\n"
                       "\\section{Sortie(s) bool\\'eenne(s):} \n"
                       "\\begin{itemize}\n"
                       "\\item $carry$\n"
                       "\\end{itemize}\n"
                       "\n"
                       "\\section{Registre(s):}\n"
                       "\\begin{itemize}\n"
                       "\\item $s\\_0$ valeur initiale: $true$, nouvelle valeur sur front: $s\\_0n$\n"
                       "\\item $s1$ valeur initiale: $false$, nouvelle valeur sur front: $s1n$\n"
                       "\\end{itemize}\n"
                       "\n"
                       "\\section{\\'Equation(s):}\n"
                       "\\begin{itemize}\n"
                       "\\item $s\\_0n = s\\_0.\\overline{en} + \\overline{s\\_0}.en$\n"
                       "\\item $s1n = s1 + s\\_0.en$\n"
                       "\\item $t = s\\_0.en$\n"
                       "\\item $carry = s1.t$\n"
                       "\\end{itemize}\n"
                       "\n"
                       "\\end{document}\n"
                       "\n");
  remove_dir(g);
}

TEST(DocFiles, ModelWithNothing)
{
  doc_run g = run_model("void", ".model void\n.end\n", "-O1");
  // The plain text says that there are no inputs and no outputs, while the LaTeX below leaves
  // those sections out. Both keep the register heading, and neither has an equation section.
  EXPECT_EQ(g.doc,
            "module: void\n"
            "\n"
            "Aucune Entree ...\n"
            "\n"
            "Aucune Sortie ...\n"
            "\n"
            "Registre(s):\n"
            "\n"
            "fin de la documentation ...\n"
            "\n");
  // Without registers the register section has no list: an empty one would
  // stop the document from building.
  EXPECT_EQ(g.tex, latex_preamble +
                       "{\\huge module: void}\n"
                       "\\end{center}\n"
                       "\n"
                       "\\section{Registre(s):}\n"
                       "\n"
                       "\\end{document}\n"
                       "\n");
  remove_dir(g);
}

TEST(DocFiles, ConstantEquationsWithoutRegisters)
{
  // A .names table without inputs is a constant: the single row "1" makes hi 1, and lo, which has
  // no row at all, is 0.
  doc_run g = run_model("k", ".model k\n.inputs i\n.outputs hi lo\n.names hi\n1\n.names lo\n.end\n", "-O0");
  EXPECT_EQ(g.doc,
            "module: k\n"
            "\n"
            "Entree(s) booleenne(s): i\n"
            "\n"
            "Sortie(s) booleenne(s): hi, lo\n"
            "\n"
            "Registre(s):\n"
            "\n"
            "Equation(s):\n"
            "hi = 1;\n"
            "lo = 0;\n"
            "\n"
            "fin de la documentation ...\n"
            "\n");
  // The register heading stands without a list here, although a section with a list follows it.
  EXPECT_EQ(g.tex, latex_preamble +
                       "{\\huge module: k}\n"
                       "\\end{center}\n"
                       "\\section{Entr\\'ee(s) bool\\'eenne(s):} \n"
                       "\\begin{itemize}\n"
                       "\\item $i$: \n"
                       "\\end{itemize}\n"
                       "\n"
                       "\n"
                       "\\section{Sortie(s) bool\\'eenne(s):} \n"
                       "\\begin{itemize}\n"
                       "\\item $hi$\n"
                       "\\item $lo$\n"
                       "\\end{itemize}\n"
                       "\n"
                       "\\section{Registre(s):}\n"
                       "\n"
                       "\\section{\\'Equation(s):}\n"
                       "\\begin{itemize}\n"
                       "\\item $hi = 1$\n"
                       "\\item $lo = 0$\n"
                       "\\end{itemize}\n"
                       "\n"
                       "\\end{document}\n"
                       "\n");
  remove_dir(g);
}

TEST(DocFiles, RegisterWithoutEquationsOrOutputs)
{
  // Registers and inputs only: no output line, no equation section.
  doc_run g = run_model("r", ".model r\n.inputs b a\n.latch b q 0\n.end\n", "-O0");
  // The inputs are declared as b, a but listed as a, b. The register takes input b directly as its
  // next value, so b is named there without any equation.
  EXPECT_EQ(g.doc,
            "module: r\n"
            "\n"
            "Entree(s) booleenne(s): a, b\n"
            "\n"
            "Aucune Sortie ...\n"
            "\n"
            "Registre(s):\n"
            " - q valeur initiale: false, prochaine valeur: b\n"
            "\n"
            "fin de la documentation ...\n"
            "\n");
  EXPECT_EQ(g.tex, latex_preamble +
                       "{\\huge module: r}\n"
                       "\\end{center}\n"
                       "\\section{Entr\\'ee(s) bool\\'eenne(s):} \n"
                       "\\begin{itemize}\n"
                       "\\item $a$: \n"
                       "\\item $b$: \n"
                       "\\end{itemize}\n"
                       "\n"
                       "\n"
                       "\\section{Registre(s):}\n"
                       "\\begin{itemize}\n"
                       "\\item $q$ valeur initiale: $false$, nouvelle valeur sur front: $b$\n"
                       "\\end{itemize}\n"
                       "\n"
                       "\\end{document}\n"
                       "\n");
  remove_dir(g);
}

TEST(LatexFiles, EveryNameIsEscapedAlike)
{
  // Every underscore is escaped, in the lists as in the equations, so that
  // o_1 is one name everywhere (not a subscript in the lists).
  doc_run g = run_model("my_m",
                          ".model my_m\n.inputs a_b a_b_c x_\n.outputs o__p o_1\n"
                          ".names a_b a_b_c x_ o__p\n111 1\n.names a_b o_1\n0 1\n.end\n",
                          "-O0");
  // The title is set outside math mode, where a bare underscore is an error in LaTeX, so the
  // module name needs the escape as well.
  EXPECT_NE(g.tex.find("{\\huge module: my\\_m}\n"), std::string::npos);
  EXPECT_NE(g.tex.find("\\begin{itemize}\n\\item $a\\_b$: \n\\item $a\\_b\\_c$: \n\\item $x\\_$: \n\\end{itemize}\n"),
            std::string::npos)
      << g.tex;
  // The outputs are declared the other way round. They come out in character order, where "1"
  // sorts before "_", so o_1 precedes o__p. Each of the two underscores in o__p gets its own
  // backslash.
  EXPECT_NE(g.tex.find("\\begin{itemize}\n\\item $o\\_1$\n\\item $o\\_\\_p$\n\\end{itemize}\n"), std::string::npos) << g.tex;
  EXPECT_NE(g.tex.find("\\item $o\\_\\_p = a\\_b.a\\_b\\_c.x\\_$\n"), std::string::npos);
  // The only row is "0 1", so o_1 is the complement of a_b, and the overline has to cover the
  // whole escaped name.
  EXPECT_NE(g.tex.find("\\item $o\\_1 = \\overline{a\\_b}$\n"), std::string::npos) << g.tex;
  // the plain text writes every name as it is
  EXPECT_NE(g.doc.find("Entree(s) booleenne(s): a_b, a_b_c, x_\n"), std::string::npos);
  // The leading line end ties the match to the start of a line.
  EXPECT_NE(g.doc.find("\no__p = a_b and a_b_c and x_;\n"), std::string::npos);
  remove_dir(g);
}

// ---- automata built directly

TEST(DocWriters, UndefinedInitialValueIsWrittenAsQuestionMarks)
{
  // The two lists are paired by position: r takes its next value from rn, and u from un.
  std::list<String> registers{"r", "u"}, next{"rn", "un"};
  std::set<String> inputs, outputs, locals;
  b_autom_dec* dec = new b_autom_dec(registers, next, inputs, outputs, locals);
  // One entry per register, in list order. Neither 2 nor -1 is 0 or 1, so both must be written as
  // question marks, whether the value is above or below the valid pair.
  int values[] = {2, -1};
  bddpp_manager* m = dec->manager_associe();
  b_automaton* automaton = new b_automaton(dec, values, m->Bdd_one(), m->Bdd_zero());
  automaton->sort();

  std::ostringstream doc, tex;
  automaton->DOC_put(doc, 0, "q");
  automaton->LATEX_put(tex, 0, "q");
  EXPECT_NE(doc.str().find("Registre(s):\n"
                           " - r valeur initiale: ???, prochaine valeur: rn\n"
                           " - u valeur initiale: ???, prochaine valeur: un\n\n"),
            std::string::npos);
  EXPECT_NE(tex.str().find("\\item $r$ valeur initiale: $???$, nouvelle valeur sur front: $rn$\n"
                           "\\item $u$ valeur initiale: $???$, nouvelle valeur sur front: $un$\n"),
            std::string::npos);
}

TEST(DocWriters, EquationOutsideANetworkWritesNothing)
{
  // The null first argument is the network that the equation would belong to. Both writers have to
  // cope with it and return without output.
  Bddexpression e(nullptr, bdd(), bdd(), 0, 0);
  std::ostringstream os;
  e.put_basic_doc(os, 0);
  e.put_latex(os, 0);
  // Both writers share this stream, so one comparison covers them both.
  EXPECT_EQ(os.str(), "");
}

TEST(DocWriters, BasicWriterFollowsTheEvaluationOrderAndTheManagersSpelling)
{
  std::list<String> registers, next;
  std::set<String> inputs{"a", "b"}, outputs{"o"}, locals{"l"};
  b_autom_dec* dec = new b_autom_dec(registers, next, inputs, outputs, locals);
  bddpp_manager* m = dec->manager_associe();
  Bddexpressionwood* wood = dec->wood_associee();
  bdd a = m->Bdd_var_by_name("a"), b = m->Bdd_var_by_name("b"), l = m->Bdd_var_by_name("l");
  // The equation of o is created before that of l, which it reads. The output below has l first,
  // so creation order can't be what decides.
  new Bddexpression(wood, m->Bdd_var_by_name("o"), m->Bdd_and(l, m->Bdd_not(a)), 0, 0);
  new Bddexpression(wood, l, m->Bdd_or(a, b), 0, 0);
  // There are no registers and so no initial values; this only gives the constructor something to
  // point to.
  int none = 0;
  b_automaton* automaton = new b_automaton(dec, &none, m->Bdd_one(), m->Bdd_zero());
  automaton->sort();

  std::ostringstream os;
  wood->Put_basic_doc(os, 1);
  // The product was built as l and not a, yet it is written with a first: the literals do not keep
  // the order in which the expression was put together.
  EXPECT_EQ(os.str(), "l = a or b;\no = not a and l;\n");

  // Indexed by variable number: 0 is a, 1 is b, 2 is o and 3 is l, which is inputs, then outputs,
  // then locals.
  const char* const spelled[] = {"A", "B", "O", "L"};
  respelling table(m);
  for (int32_t id = 0; id < 4; id++) table[id] = spelled[id];
  // Empties the stream so that the next comparison sees only the second writing. The equations are
  // not rebuilt: the same ones pick up the new names through the manager.
  os.str("");
  wood->Put_basic_doc(os, 1);
  EXPECT_EQ(os.str(), "L = A or B;\nO = not A and L;\n");
}

// ---- the LaTeX files build

bool have_pdflatex() { return run_command("command -v pdflatex").exit_code == 0; }

TEST(LatexBuild, GeneratedDocumentsBuild)
{
  if (!have_pdflatex()) GTEST_SKIP() << "pdflatex not installed";
  // The shapes most likely to upset LaTeX: registers with equations, a model with no lists at all,
  // constants, and names with trailing, doubled or lone underscores.
  const struct
  {
    const char* base;
    std::string blif;
  } models[] = {
      {"cnt", counter_blif},
      {"void", ".model void\n.end\n"},
      {"k", ".model k\n.inputs i\n.outputs hi lo\n.names hi\n1\n.names lo\n.end\n"},
      {"my_m", ".model my_m\n.inputs a_b a_b_c x_ _\n.outputs o__p\n.latch o__p r__1 1\n"
               ".names a_b a_b_c x_ _ o__p\n1111 1\n0000 1\n.end\n"},
  };
  for (const auto& model : models) {
    SCOPED_TRACE(model.base);
    // The lowest and highest levels, since the level changes how the formulas are written.
    for (const char* level : {"-O0", "-O2"}) {
      doc_run g = run_model(model.base, model.blif, level);
      // Without nonstopmode an error would wait for keyboard input, and halt-on-error turns the
      // first error into a failing exit code. It runs inside the directory so that the .pdf lands
      // there.
      run_result r = run_command(
          "pdflatex -interaction=nonstopmode -halt-on-error " + shell_quote(std::string(model.base) + ".tex"), g.dir);
      // pdflatex reports its errors on standard output, so that is what a failure prints.
      EXPECT_EQ(r.exit_code, 0) << level << "\n" << r.out;
      // Checked separately because pdflatex can also end without an error when it has produced no
      // page, and then there is no .pdf.
      EXPECT_TRUE(file_exists(g.dir + "/" + model.base + ".pdf"));
      // Done in each round, as every call of run_model makes a directory of its own.
      remove_dir(g);
    }
  }
}

}  // namespace
