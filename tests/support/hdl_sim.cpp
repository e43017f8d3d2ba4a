/*
 * Works out the lines a bench must print for a plan and picks the matching lines out of what it
 * did print, so a test can compare the two lists. Columns follow sorted_names, where a repeated
 * name counts once. The model itself comes from a BLIF file through load_model.
 */
#include "tests/support/hdl_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/support/testutil.h"

std::vector<std::string> sorted_names(const std::vector<std::string>& names)
{
  std::set<std::string> s(names.begin(), names.end());
  return std::vector<std::string>(s.begin(), s.end());
}

std::vector<std::string> expected_lines(const blif_model& model, const sim_plan& plan)
{
  std::vector<std::string> outputs = sorted_names(model.outputs);
  std::string after_reset = "=" + std::string(outputs.size(), '0');
  ref_simulator sim(model);
  std::vector<std::string> lines;
  lines.push_back(after_reset);
  for (size_t s = 0; s < plan.steps.size(); s++) {
    if (plan.reset_before.count(static_cast<int>(s))) {
      sim.reset();
      // A reset adds a line of its own before the step's line, so two steps with one reset between
      // them give four lines.
      lines.push_back(after_reset);
    }
    signal_values values = sim.step(plan.steps[s]);
    std::string line = "=";
    for (const std::string& o : outputs) line += values[o] ? '1' : '0';
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> printed_lines(const std::string& output)
{
  std::vector<std::string> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '=') lines.push_back(line);
  }
  return lines;
}

blif_model load_model(const std::string& path)
{
  blif_model model;
  std::string error;
  // EXPECT_TRUE records the failure without stopping, so the caller still gets a model back.
  EXPECT_TRUE(parse_blif_model(read_file(path), model, error)) << path << ": " << error;
  return model;
}
