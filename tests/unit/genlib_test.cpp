// Cell libraries in the genlib format: the expressions' covers against a
// plain evaluation, the library's grammar and messages, and .gate lines read
// through --cells.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blif/genlib.h"
#include "tests/support/all_targets.h"
#include "tests/support/testutil.h"

namespace {

// Whether the rows of a cell give 1 for the minterm m (bit i: input i).
bool rows_value(const genlib_cell& c, unsigned m)
{
  // A row matches when every input column that is not "-" equals the input's bit; the output
  // column is not looked at, so each row counts as one that gives 1. For inputs A, B and the row
  // "1- 1", m = 1 (A = 1, B = 0) matches on column 0 and skips column 1. With no rows the loop
  // does nothing and the cell is constant 0.
  for (const std::string& row : c.rows) {
    bool hit = true;
    for (size_t i = 0; i < c.inputs.size(); i++)
      if (row[i] != '-' && (row[i] == '1') != (((m >> i) & 1) != 0)) hit = false;
    if (hit) return true;
  }
  return false;
}

// Parses a library that must hold exactly one cell. The checks are EXPECT because gtest's ASSERT
// macros need a function returning void; so a failed parse still gets to the return, where an
// empty list gives a default cell instead of an access past the end.
genlib_cell only_cell(const std::string& library)
{
  std::vector<genlib_cell> cells;
  std::string message;
  EXPECT_TRUE(parse_genlib(library, "lib.genlib", cells, message)) << message;
  EXPECT_EQ(1u, cells.size());
  return cells.empty() ? genlib_cell() : cells[0];
}

struct expression_case
{
  // Spliced between "Y=" and ";" of a GATE line, so it must hold no ";" of its own.
  const char* expression;
  std::vector<std::string> inputs;  // as the reader must order them
  // The expected function written by hand: x[i] is the value of inputs[i], so the lambda's indices
  // depend on the order given above. In D0*!S+D1*S the order is D0, S, D1, which makes x[1] the
  // select.
  std::function<bool(const std::vector<bool>&)> value;
};

TEST(Genlib, CoversAreTheExpressions)
{
  typedef const std::vector<bool>& v;
  // Besides the spellings of each operator, the rows fix the precedence: NOT, then AND, then XOR,
  // then OR. A^B*C at A=1, B=0, C=0 is 1, where (A^B)*C would be 0; A+B^C at A=1, B=0, C=1 is 1,
  // where (A+B)^C would be 0. A*A' and A+!A keep A as an input although their value does not
  // depend on it, while CONST1 is no input.
  const expression_case cases[] = {
      {"A", {"A"}, [](v x) { return x[0]; }},
      {"!A", {"A"}, [](v x) { return !x[0]; }},
      {"A'", {"A"}, [](v x) { return !x[0]; }},
      {"!!A", {"A"}, [](v x) { return x[0]; }},
      {"A*B", {"A", "B"}, [](v x) { return x[0] && x[1]; }},
      {"A&B", {"A", "B"}, [](v x) { return x[0] && x[1]; }},
      {"A B", {"A", "B"}, [](v x) { return x[0] && x[1]; }},
      {"A+B", {"A", "B"}, [](v x) { return x[0] || x[1]; }},
      {"A|B", {"A", "B"}, [](v x) { return x[0] || x[1]; }},
      {"A^B", {"A", "B"}, [](v x) { return x[0] != x[1]; }},
      {"!(A*B)", {"A", "B"}, [](v x) { return !(x[0] && x[1]); }},
      {"(A+B)'", {"A", "B"}, [](v x) { return !(x[0] || x[1]); }},
      {"!A*B", {"A", "B"}, [](v x) { return !x[0] && x[1]; }},
      {"A*B+C", {"A", "B", "C"}, [](v x) { return (x[0] && x[1]) || x[2]; }},
      {"A+B*C", {"A", "B", "C"}, [](v x) { return x[0] || (x[1] && x[2]); }},
      {"A^B*C", {"A", "B", "C"}, [](v x) { return x[0] != (x[1] && x[2]); }},
      {"A+B^C", {"A", "B", "C"}, [](v x) { return x[0] || (x[1] != x[2]); }},
      {"A(B+C)", {"A", "B", "C"}, [](v x) { return x[0] && (x[1] || x[2]); }},
      {"!(a1 * a2 + b1)", {"a1", "a2", "b1"}, [](v x) { return !((x[0] && x[1]) || x[2]); }},
      {"D0*!S+D1*S", {"D0", "S", "D1"}, [](v x) { return x[1] ? x[2] : x[0]; }},
      {"A*A'", {"A"}, [](v) { return false; }},
      {"A+!A", {"A"}, [](v) { return true; }},
      {"A*CONST1", {"A"}, [](v x) { return x[0]; }},
      {"A^B^C^D^E^F^G", {"A", "B", "C", "D", "E", "F", "G"},
       [](v x) {
         // Each true input flips p, so the result is the parity of the seven inputs: 1 for 64 of
         // the 128 minterms.
         bool p = false;
         for (bool b : x) p = p != b;
         return p;
       }},
      {"!(A+B+C+D+E+F+G+H+I+J+K+L+M+N+O+P)",
       {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P"},
       [](v x) {
         // True for minterm 0 alone among the 65,536 of the 16 inputs.
         for (bool b : x)
           if (b) return false;
         return true;
       }},
  };
  for (const expression_case& c : cases) {
    SCOPED_TRACE(c.expression);
    // "PIN *" names no pin, so the order of cell.inputs can come only from the expression: the
    // order in which the names first appear.
    genlib_cell cell = only_cell(std::string("GATE g 1 Y=") + c.expression + "; PIN * UNKNOWN 1 999 1 0 1 0\n");
    EXPECT_EQ(c.inputs, cell.inputs);
    EXPECT_EQ("Y", cell.output);
    // One character per input, a space and the output value: the inverter's row "0 1" has 1 + 2
    // characters. rows_value indexes the rows by input without checking their length, so this is
    // checked first.
    for (const std::string& row : cell.rows) EXPECT_EQ(cell.inputs.size() + 2, row.size()) << row;
    const unsigned n = static_cast<unsigned>(c.inputs.size());
    // Every input combination is tried, at most 2^16 here. The shift needs n below the width of
    // unsigned.
    for (unsigned m = 0; m < (1u << n); m++) {
      std::vector<bool> x(n);
      // Bit i goes to input i, the same convention as rows_value; both sides must keep it or the
      // comparison would pair different inputs.
      for (unsigned i = 0; i < n; i++) x[i] = (m >> i) & 1;
      // ASSERT leaves the test at the first wrong minterm, which keeps one bad cover from printing
      // thousands of failures.
      ASSERT_EQ(c.value(x), rows_value(cell, m)) << "minterm " << m;
    }
  }
  // The constants have no input: one row "1" for 1, none for 0.
  EXPECT_EQ(std::vector<std::string>{"1"}, only_cell("GATE one 0 O=CONST1;").rows);
  EXPECT_TRUE(only_cell("GATE zero 0 O=CONST0;").rows.empty());
  // An irredundant cover: the nor of 16 inputs is one row, the or of 3 three.
  EXPECT_EQ(1u, only_cell("GATE n 1 Y=!(A+B+C+D+E+F+G+H+I+J+K+L+M+N+O+P); PIN * INV 1 9 1 0 1 0").rows.size());
  // Three is the least possible: the minterm with A alone at 1 needs a row that tests nothing but
  // A, and the same holds for B and for C.
  EXPECT_EQ(3u, only_cell("GATE o 1 Y=A+B+C; PIN * NONINV 1 9 1 0 1 0").rows.size());
}

TEST(Genlib, LibraryOfCellsAndLatches)
{
  // One text exercises comments after a line's content, an expression with spaces, PIN lines below
  // their GATE, numbers such as ".2", and the SEQ, CONTROL and CONSTRAINT lines of a latch. The
  // cells come out in the order of the text, which the indices below rely on.
  const char* library =
      "# a library\n"
      "GATE inv 1 Y=!A;   PIN A INV 1 999 1 0.2 1 0.2   # the inverter\n"
      "GATE aoi21 3 Z = !(A1*A2 + B);\n"
      "  PIN B INV 1 999 1 0.2 1 0.2\n"
      "  PIN A1 INV 1 999 1 0.2 1 0.2 0.5\n"  // the extended format's further number
      "  PIN A2 INV 1 999 1 0.2 1 0.2\n"
      "LATCH dlat 5 Q=D;\n"
      "  PIN D NONINV 1 999 1 .2 1 .2\n"
      "  SEQ Q ANY ACTIVE_HIGH\n"
      "  CONTROL G 1 999 1 .2 1 .2\n"
      "  CONSTRAINT D 0.2 0.2\n"
      "GATE one 0 O=CONST1;\n";
  std::vector<genlib_cell> cells;
  std::string message;
  ASSERT_TRUE(parse_genlib(library, "lib.genlib", cells, message)) << message;
  ASSERT_EQ(4u, cells.size());
  EXPECT_EQ("inv", cells[0].name);
  EXPECT_EQ(std::vector<std::string>{"0 1"}, cells[0].rows);
  EXPECT_EQ("aoi21", cells[1].name);
  EXPECT_EQ("Z", cells[1].output);
  EXPECT_EQ((std::vector<std::string>{"B", "A1", "A2"}), cells[1].inputs);  // in the order of the PIN lines
  EXPECT_TRUE(cells[2].latch);
  EXPECT_EQ("dlat", cells[2].name);
  // A latch has no cover even though its line says Q=D. A constant 0 gate has no rows either, so
  // the latch flag is what tells the two apart.
  EXPECT_TRUE(cells[2].rows.empty());
  EXPECT_FALSE(cells[3].latch);
  EXPECT_EQ("one", cells[3].name);
}

TEST(Genlib, MalformedLibrariesNameTheirLine)
{
  const std::string pin = " PIN * INV 1 999 1 0 1 0\n";
  const std::pair<std::string, std::string> cases[] = {
      {"", "lib.genlib: line 1: the library defines no cell"},
      {"# only a comment\n", "lib.genlib: line 2: the library defines no cell"},
      {"GATE inv 1 Y=!A;\nFOO\n", "lib.genlib: line 2: GATE or LATCH expected, found \"FOO\""},
      {"GATE\n", "lib.genlib: line 1: GATE without a name"},
      {"GATE inv one Y=!A;\n", "lib.genlib: line 1: GATE inv: the area is no number: \"one\""},
      {"GATE inv 1 !A;\n", "lib.genlib: line 1: GATE inv: no \"output=expression;\""},
      {"GATE inv 1 Y=!A\n", "lib.genlib: line 1: GATE inv: the expression has no \";\" at its end"},
      {"GATE a 1 Y=A*(B;\n", "lib.genlib: line 1: GATE a: a \"(\" without its \")\""},
      {"GATE a 1 Y=A*B);\n", "lib.genlib: line 1: GATE a: a \")\" without its \"(\""},
      {"GATE a 1 Y=A*;\n", "lib.genlib: line 1: GATE a: an operand is missing at the end of the expression"},
      {"GATE a 1 Y=A*\n\n   +B;\n", "lib.genlib: line 3: GATE a: an operand is missing before \"+\""},
      {"GATE a 1 Y=;\n", "lib.genlib: line 1: GATE a: an operand is missing at the end of the expression"},
      {"GATE a 2 Y=A*B;\n PIN A NONINV 1 999 1 0 1\n PIN B NONINV 1 999 1 0 1 0\n",
       "lib.genlib: line 2: GATE a: PIN A: loads and delays take six numbers, found 5"},
      {"GATE a 2 Y=A*B; PIN A NON 1 999 1 0 1 0\n",
       "lib.genlib: line 1: GATE a: PIN A: the phase is INV, NONINV or UNKNOWN, not \"NON\""},
      {"GATE a 2 Y=A*B;\n PIN A NONINV 1 999 1 0 1 0\n PIN C NONINV 1 999 1 0 1 0\n",
       "lib.genlib: line 3: GATE a: PIN C is not in the expression"},
      {"GATE a 2 Y=A*B;\n PIN A NONINV 1 999 1 0 1 0\n",
       "lib.genlib: line 2: GATE a: \"B\" of the expression has no PIN line"},
      {"GATE a 2 Y=A*B;\n PIN A NONINV 1 999 1 0 1 0\n PIN A NONINV 1 999 1 0 1 0\n",
       "lib.genlib: line 3: GATE a: PIN A is given twice"},
      {"GATE a 2 Y=A*B;" + pin + " PIN A NONINV 1 999 1 0 1 0\n",
       "lib.genlib: line 2: GATE a: \"PIN *\" stands for every pin: no other PIN line"},
      {"GATE a 2 Y=A*B;" + pin + "GATE a 2 Y=A+B;" + pin,
       "lib.genlib: line 2: GATE a: the library defines this cell twice"},
      {"GATE a 2 Y=A*B;" + pin + " SEQ Q ANY ACTIVE_HIGH\n", "lib.genlib: line 2: GATE a: SEQ belongs to LATCH cells"},
      {"GATE wide 9 Y=A+B+C+D+E+F+G+H+I+J+K+L+M+N+O+P+Q;" + pin,
       "lib.genlib: line 1: GATE wide: 17 inputs; cells of at most 16 are read"},
  };
  // The list and the message are new for each case, so a message left by the previous case cannot
  // satisfy the comparison.
  for (const auto& c : cases) {
    std::vector<genlib_cell> cells;
    std::string message;
    EXPECT_FALSE(parse_genlib(c.first, "lib.genlib", cells, message)) << c.first;
    EXPECT_EQ(c.second, message) << c.first;
  }
}

// Shared by the two tests below. GatesReadAsTheCoversOfTheirCells takes rows by position (0 nand2,
// 1 inv, 2 mux2, 3 one), so a cell put in before these would change which cover it writes; dlat
// comes last and is used for a refusal.
const char* const library =
    "GATE nand2 2 Y=!(A*B); PIN * INV 1 999 1 0 1 0\n"
    "GATE inv 1 Y=!A; PIN * INV 1 999 1 0 1 0\n"
    "GATE mux2 4 Y=A*!S+B*S; PIN * UNKNOWN 1 999 1 0 1 0\n"
    "GATE one 0 Y=CONST1;\n"
    "LATCH dlat 5 Q=D; PIN D NONINV 1 999 1 0 1 0 SEQ Q ANY ACTIVE_HIGH CONTROL G 1 999 1 0 1 0\n";

// A netlist of .gate lines reads as the same netlist of the cells' covers:
// every target writes the same bytes. Pins are bound by name, in any order.
TEST(Genlib, GatesReadAsTheCoversOfTheirCells)
{
  std::vector<genlib_cell> cells;
  std::string message;
  ASSERT_TRUE(parse_genlib(library, "cells.genlib", cells, message)) << message;
  // Gives the rows of cell k, one per line, ready to follow a .names header. The header must list
  // its signals in the order of that cell's inputs, since the columns carry no names.
  auto rows = [&](size_t k) {
    std::string text;
    for (const std::string& r : cells[k].rows) text += r + "\n";
    return text;
  };
  // The same base name in two directories: the files must be the same.
  scratch_dir dir("genlib_gates");
  run_command("mkdir g p", dir.path);
  write_file(dir.path + "/g/cells.genlib", library);
  // The bindings are deliberately out of the cells' order: nand2 has Y first and mux2 has its
  // output last. The latch closes a loop, z being both an output and the next value of r, which
  // mux2 reads back.
  write_file(dir.path + "/g/m.blif",
             ".model m\n.inputs a b s\n.outputs z y\n.latch z r 0\n"
             ".gate nand2 Y=t B=b A=a\n.gate mux2 A=t B=r S=s Y=z\n.gate inv A=z Y=u\n.gate one Y=k\n"
             ".names u k y\n11 1\n.end\n");
  // The same netlist with each cell replaced by its cover. The mux2 header reads "t s r z" because
  // Y=A*!S+B*S meets its inputs in the order A, S, B, bound to t, s and r; writing them as A, B, S
  // would swap the select with a data input. The constant's header has no input, just k.
  write_file(dir.path + "/p/m.blif", ".model m\n.inputs a b s\n.outputs z y\n.latch z r 0\n.names a b t\n" +
                                         rows(0) + ".names t s r z\n" + rows(2) + ".names z u\n" + rows(1) +
                                         ".names k\n" + rows(3) + ".names u k y\n11 1\n.end\n");
  // A copy, because the model's name goes in front and --cells is added at the end. The run in p
  // comes before that addition, so it reads the covers without a library.
  std::vector<std::string> args = kEveryTarget;
  args.insert(args.begin(), "m");
  run_result p = run_krevin(args, dir.path + "/p");
  ASSERT_EQ(0, p.exit_code) << p.err;
  args.push_back("--cells");
  args.push_back("cells.genlib");
  run_result g = run_krevin(args, dir.path + "/g");
  ASSERT_EQ(0, g.exit_code) << g.err;
  // The warnings must agree too, so the cell form may not bring messages of its own.
  EXPECT_EQ(p.err, g.err);
  for (const char* ext : {".c", ".h", ".cs", ".vhd", "_sc.cc", "_sc.h", ".lus", ".strl", ".mi", ".doc", ".tex",
                          ".v"}) {
    std::string gt = read_file(dir.path + "/g/m" + ext);
    // Two empty texts would compare equal below, so the file must first be shown to have content.
    EXPECT_FALSE(gt.empty()) << ext;
    EXPECT_EQ(read_file(dir.path + "/p/m" + ext), gt) << ext;
  }
}

// What is wrong with a library or a .gate line: the message, the exit code,
// and no file but the ones named.
TEST(Genlib, RefusedLibrariesAndGates)
{
  struct refusal
  {
    std::string blif;  // the lines after ".model m\n.inputs a b\n.outputs z\n"
    std::vector<std::string> options;
    // Here 1 stands for input that is refused, a missing library included, and 2 for a library
    // path that exists but cannot be read.
    int exit_code;
    std::string err;       // a part of the error stream
    bool log_made;         // the run got as far as the model
  };
  const std::string cells = "cells.genlib";
  const refusal cases[] = {
      {".gate nand2 A=a B=b Y=z\n", {}, 1,
       "m.blif: line 4: .gate nand2: this directive needs a cell library (--cells FILE); nand2 is neither a model of "
       "this file nor a Yosys cell !",
       true},
      {".gate nor2 A=a B=b Y=z\n", {"--cells", cells}, 1,
       "m.blif: line 4: .gate nor2: model nor2 is not defined in this file nor in the cell library !", true},
      {".gate dlat D=a G=b Q=z\n", {"--cells", cells}, 1,
       "m.blif: line 4: .gate dlat: cell dlat of the cell library is a latch, which is not read !", true},
      {".gate nand2 A=a B=b C=b Y=z\n", {"--cells", cells}, 1,
       "m.blif: line 4: .gate nand2: \"C\" is not a port of cell nand2 !", true},
      {".gate nand2 A=a A=b Y=z\n", {"--cells", cells}, 1, "m.blif: line 4: .gate nand2: port A is bound twice !", true},
      {".gate nand2 A=a B Y=z\n", {"--cells", cells}, 1,
       "m.blif: line 4: .gate nand2: \"B\" is not a binding formal=actual !", true},
      {".gate nand2 A=a B=b Y=z\n", {"--cells", "none.genlib"}, 1, "cell library none.genlib not found\n", false},
      {".gate nand2 A=a B=b Y=z\n", {"--cells", "dir"}, 2, "cell library dir cannot be read: Is a directory\n", false},
      {".gate nand2 A=a B=b Y=z\n", {"--cells", "bad.genlib"}, 1,
       "PARSING ERROR: bad.genlib: line 2: GATE or LATCH expected, found \"nand2\"\nparsing error in cell library "
       "bad.genlib\n",
       false},
  };
  for (const refusal& c : cases) {
    // Each case has its own directory, so an m.c or m.log from another case cannot be mistaken for
    // its own. All library files are laid out for every case; none.genlib is the name that is not
    // created.
    scratch_dir dir("genlib_refused");
    write_file(dir.path + "/cells.genlib", library);
    write_file(dir.path + "/bad.genlib", "GATE inv 1 Y=!A;\nnand2 2 Y=!(A*B);\n");
    run_command("mkdir dir", dir.path);
    write_file(dir.path + "/m.blif", ".model m\n.inputs a b\n.outputs z\n" + c.blif + ".end\n");
    // -c asks for m.c, which makes its absence below evidence that the run stopped before writing.
    std::vector<std::string> args = {"m", "-c"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    run_result r = run_krevin(args, dir.path);
    EXPECT_EQ(c.exit_code, r.exit_code) << c.blif << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.err)) << r.err;
    EXPECT_FALSE(file_exists(dir.path + "/m.c"));
    // Library errors come before the model is read, so no log exists; errors in a .gate line are
    // found while reading the model, and m.log is there.
    EXPECT_EQ(c.log_made, file_exists(dir.path + "/m.log")) << c.err;
  }
  // A pin left unbound is a signal of the instance that nothing drives: read
  // as 0, as for any other cell, with the warning.
  scratch_dir dir("genlib_unbound");
  write_file(dir.path + "/cells.genlib", library);
  write_file(dir.path + "/m.blif", ".model m\n.inputs a b\n.outputs z\n.gate nand2 A=a Y=z\n.end\n");
  run_result r = run_krevin({"m", "-c", "--cells", cells}, dir.path);
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("WARNING: m.blif: signals that nothing drives {nand2[1]/B (line 4)}: they "
                                          "are read as the constant 0"))
      << r.err;
}

}  // namespace
