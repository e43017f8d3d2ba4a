// A build whose diagrams pass the node budget in the declared variable order
// is done again in the order that sifting finds (BuDDy): a tiny budget
// (KREVIN_NODE_BUDGET) sends small models down that path, and everything they
// write must still behave as the model, with one line on the error stream
// telling of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bdd/sifting.h"
#include "blif/parse_blif.h"
#include "tests/support/all_targets.h"
#include "tests/support/random_model.h"

namespace {

std::string order_note(const std::string& model)
{
  return "WARNING: " + model +
         ".blif: the diagrams passed 1 nodes in the declared variable order: built again in the order found by"
         " sifting\n";
}

// x0 y0 + x1 y1 + ... over positions first, first + 1, ...: all the x before
// the y, the order in which the diagram is exponential.
sifting_cover pairs_cover(int first, int pairs, std::vector<std::string>& rows)
{
  sifting_cover c;
  for (int k = 0; k < 2 * pairs; k++) c.columns.push_back(first + k);
  for (int i = 0; i < pairs; i++) {
    std::string row(2 * pairs, '-');
    row[i] = row[pairs + i] = '1';
    rows.push_back(row);
  }
  for (const std::string& row : rows) c.rows.push_back(row);
  return c;
}

TEST(VariableOrder, SiftingPairsTheVariablesAndKeepsTheFixedOnesOnTop)
{
  const int pairs = 6, fixed = 2, nb_vars = fixed + 2 * pairs;
  std::vector<std::string> pair_rows, fixed_rows{"01", "10"};
  std::vector<sifting_cover> covers{pairs_cover(fixed, pairs, pair_rows)};
  // The fixed variables are read too (their exclusive or), and by a
  // complemented cover of the last pair and the first fixed variable.
  sifting_cover fixed_xor;
  fixed_xor.columns = {0, 1};
  for (const std::string& row : fixed_rows) fixed_xor.rows.push_back(row);
  covers.push_back(fixed_xor);
  sifting_cover reads_both;
  reads_both.columns = {nb_vars - 1, 0};
  reads_both.rows = {"11"};
  reads_both.complemented = true;
  covers.push_back(reads_both);

  sifting_result found, again;
  ASSERT_TRUE(sift_variable_order(nb_vars, fixed, covers, found));
  ASSERT_EQ(found.order.size(), static_cast<size_t>(nb_vars));
  EXPECT_EQ(found.order[0], 0);
  EXPECT_EQ(found.order[1], 1);
  // Each x next to its y: 2 nodes a pair instead of 2^(pairs+1) - 2 in all.
  std::vector<int> level(nb_vars);
  for (int l = 0; l < nb_vars; l++) level[found.order[l]] = l;
  for (int i = 0; i < pairs; i++)
    EXPECT_EQ(std::abs(level[fixed + i] - level[fixed + pairs + i]), 1) << "pair " << i;
  EXPECT_GE(found.nodes_before, (2 << pairs) - 2);
  EXPECT_LE(found.nodes_after, 2 * pairs + 5);
  // The same covers give the same order.
  ASSERT_TRUE(sift_variable_order(nb_vars, fixed, covers, again));
  EXPECT_EQ(again.order, found.order);
  // No variable may move: the order stays as it was.
  ASSERT_TRUE(sift_variable_order(nb_vars, nb_vars, covers, again));
  for (int l = 0; l < nb_vars; l++) EXPECT_EQ(again.order[l], l);
}

// The count that chooses where sifting starts: shared nodes in the order of
// the positions, -1 past the limit.
TEST(VariableOrder, CoverNodesCountsInTheOrderOfThePositionsAndStopsPastTheLimit)
{
  std::vector<std::string> rows, paired_rows, wide_rows;
  const sifting_cover apart = pairs_cover(0, 6, rows);
  sifting_cover paired = pairs_cover(0, 6, paired_rows);
  for (int i = 0; i < 6; i++) paired.columns[i] = 2 * i, paired.columns[6 + i] = 2 * i + 1;
  EXPECT_EQ(cover_nodes(12, {apart}, 100000), (2 << 6) - 2);
  EXPECT_EQ(cover_nodes(12, {paired}, 100000), 12);
  EXPECT_EQ(cover_nodes(12, {apart, paired}, 100000), (2 << 6) - 2 + 12 - 1);  // the last y is shared
  EXPECT_EQ(cover_nodes(40, {pairs_cover(0, 20, wide_rows)}, 20000), -1);
}

// The same function as a model: under the declared order (inputs by name,
// every x before every y) its diagram has 2^7 - 2 inner nodes; in the sifted
// order the C file defines a dozen.
TEST(VariableOrder, TheModelIsBuiltInTheSiftedOrder)
{
  std::string blif = ".model pairs\n.inputs x0 x1 x2 x3 x4 x5 y0 y1 y2 y3 y4 y5\n.outputs o\n"
                     ".names x0 x1 x2 x3 x4 x5 y0 y1 y2 y3 y4 y5 o\n";
  std::vector<std::string> rows;
  pairs_cover(0, 6, rows);
  for (const std::string& row : rows) blif += row + " 1\n";
  blif += ".end\n";
  setenv("KREVIN_NODE_BUDGET", "1", 1);
  generated g = generate_target("pairs", blif, {"-c"}, ".c");
  unsetenv("KREVIN_NODE_BUDGET");
  EXPECT_EQ(g.run.exit_code, 0) << g.run.err;
  EXPECT_EQ(g.run.err, order_note("pairs") + "parsing terminated ...\n");
  // One line for the terminal, one per variable, one per inner node.
  int defined = 0;
  for (const std::string& line : text_lines(g.text)) defined += line.find("_def_node[") != std::string::npos &&
                                                                line.find("]= ") != std::string::npos;
  EXPECT_LE(defined, 1 + 12 + 12) << g.text;
}

// pi_k pi_{k+64} for k < 64, OR-ed, over 130 inputs declared pi000 to pi129:
// the literals of each row 64 apart, the diagram exponential in the declared
// order (every build passed the budget there, then grew without end). In an
// order that pairs the literals the C file defines a node per literal.
TEST(VariableOrder, RowsWhoseLiteralsLieFarApartAreBuiltWithThemPaired)
{
  const std::string blif = read_file(std::string(KREVIN_SOURCE_DIR) + "/tests/fixtures/order/pairs64.blif");
  generated g = generate_target("pairs64", blif, {"-c"}, ".c");
  EXPECT_EQ(g.run.exit_code, 0) << g.run.err;
  EXPECT_EQ(g.run.err,
            "WARNING: pairs64.blif: the diagrams passed 500000 nodes in the declared variable order: built again in"
            " the order found by sifting\nparsing terminated ...\n");
  int defined = 0;
  for (const std::string& line : text_lines(g.text)) defined += line.find("_def_node[") != std::string::npos &&
                                                                line.find("]= ") != std::string::npos;
  EXPECT_LE(defined, 1 + 130 + 2 * 64) << g.text;
}

// The order read off the network, before any sifting, already pairs them:
// the rows' literals are met row by row, and a literal's other rows are
// followed first (pi_k pi_{k+32} chains pi_k, pi_{k+32}, pi_{k+64}).
TEST(VariableOrder, TheNetworkOrderKeepsTheLiteralsOfARowTogether)
{
  const std::string blif = ".model chains\n.inputs a0 a1 b0 b1 c0 c1\n.outputs o p\n"
                           ".names a0 a1 b0 b1 c0 c1 o\n1-1--- 1\n-1-1-- 1\n--1-1- 1\n---1-1 1\n"
                           ".names x c1 p\n11 1\n.names a0 x\n0 1\n.end\n";
  scratch_dir work("network_order");
  const std::string file = work.path + "/chains.blif";
  write_file(file, blif);
  class_blif_parser parser;
  parser.preparse(file.c_str());
  std::ifstream in(file);
  parser.reload_text(in);
  ASSERT_TRUE(parser.declaration);
  const std::vector<String> order = parser.network_order();
  EXPECT_EQ(order, (std::vector<String>{"a0", "b0", "c0", "a1", "b1", "c1", "o", "x", "p"}));
}

// Copies of one circuit, every name of copy k prefixed "c<k>_", in one model.
std::string copies_of(const std::string& blif, int copies)
{
  std::string joined;  // continuation lines joined
  for (size_t i = 0; i < blif.size(); i++) {
    if (blif[i] == '\\' && i + 1 < blif.size() && blif[i + 1] == '\n') {
      i++;
      continue;
    }
    joined += blif[i];
  }
  std::string inputs, outputs, bodies;
  for (int k = 0; k < copies; k++) {
    const std::string prefix = "c" + std::to_string(k) + "_";
    for (const std::string& line : text_lines(joined)) {
      std::istringstream words(line);
      std::string first, w, renamed;
      words >> first;
      if (first == ".model" || first == ".end" || first.empty()) continue;
      if (first != ".inputs" && first != ".outputs" && first != ".names") {
        bodies += line + "\n";
        continue;
      }
      renamed = first;
      while (words >> w) renamed += " " + prefix + w;
      (first == ".inputs" ? inputs : first == ".outputs" ? outputs : bodies) += renamed + "\n";
    }
  }
  return ".model copies\n" + inputs + outputs + bodies + ".end\n";
}

// Many nodes from a large file are no blow-up: twelve copies of alu4 need
// more than 500,000 nodes, about three per byte of their file, and are built
// in the declared order, with no word of another one.
TEST(VariableOrder, ALargeFileMayNeedManyNodes)
{
  const std::string alu4 = read_file(std::string(KREVIN_SOURCE_DIR) + "/benchmarks/hard/alu4.blif");
  generated g = generate_target("copies", copies_of(alu4, 12), {"-c"}, ".c");
  EXPECT_EQ(g.run.exit_code, 0) << g.run.err;
  EXPECT_EQ(g.run.err, "parsing terminated ...\n");
  const size_t at = g.text.find("copies_def_node[");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(std::stol(g.text.substr(at + 16)), 500000);
}

TEST(VariableOrder, RebuiltModelsBehaveAsTheModel)
{
  scratch_dir work("reorder");
  std::vector<batch_model> to_simulate;
  random_model_options options;
  options.max_inputs = 7;
  setenv("KREVIN_NODE_BUDGET", "1", 1);  // passed at the first node after the variables
  for (unsigned seed = 1; seed <= 12; seed++) {
    random_model rm = make_random_model(seed, options);
    blif_model model;
    std::string error;
    ASSERT_TRUE(parse_blif_model(rm.blif, model, error)) << error;
    std::string dir = work.path + "/s" + std::to_string(seed);
    run_command("mkdir -p " + shell_quote(dir));
    const std::string label = "reordered seed " + std::to_string(seed);
    target_run r = run_every_target(rm.blif, model, dir, rm.name, static_cast<int>(seed % 4), label);
    EXPECT_EQ(r.run.exit_code, 0) << label << "\n" << r.run.err;
    const std::string lustre_line = "nb_var locale detecte: " + std::to_string(local_count(model)) + "\n";
    EXPECT_EQ(without_row_warnings(r.run.err), order_note(rm.name) + "parsing terminated ...\n" + lustre_line) << label;
    for (formula_target t : kFormulaTargets) EXPECT_EQ(formula_file_fault(r, t), "") << label << "\n" << rm.blif;
    to_simulate.push_back(r.files);
    // The same file gives the same bytes.
    run_krevin(std::vector<std::string>{rm.name, "-c"}, dir);
    const std::string c_text = read_file(dir + "/" + rm.name + ".c");
    run_krevin(std::vector<std::string>{rm.name, "-c"}, dir);
    EXPECT_EQ(read_file(dir + "/" + rm.name + ".c"), c_text) << label;
  }
  unsetenv("KREVIN_NODE_BUDGET");
  expect_simulations_agree(code_target::c, work.path, to_simulate);
  expect_simulations_agree(code_target::vhdl, work.path, to_simulate);
}

}  // namespace
