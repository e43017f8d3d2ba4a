// Simulates many generated models at once: one compiler call and one
// program per target for a whole batch (gcc for C, mcs for C#, GHDL for
// VHDL, g++ with SystemC, Icarus Verilog), every model driven by its own random steps and
// compared line by line with the reference simulator (hdl_sim.h: a line "="
// and one bit per output in ascending byte-wise order after every reset and
// every step).
#ifndef KREVIN_BATCH_SIM_H
#define KREVIN_BATCH_SIM_H

#include <string>
#include <vector>

#include "tests/support/hdl_sim.h"
#include "tests/support/refsim.h"

struct batch_model
{
  std::string dir;   // where the generated files are
  std::string base;  // base name given to the program (no directory part)
  std::string label; // how failures name the model
  blif_model model;
  sim_plan plan;     // every model of one batch has the same number of steps and resets
};

struct batch_outcome
{
  std::string error;                      // the batch did not build or run
  std::vector<std::string> diagnostics;   // compiler diagnostics the templates do not explain
  std::vector<std::string> mismatches;    // one per model that behaved otherwise than the model
};

// Each runs in work_dir (created by the caller) and leaves its files there.
batch_outcome run_c_batch(const std::string& work_dir, const std::vector<batch_model>& models, bool optimise);
batch_outcome run_csharp_batch(const std::string& work_dir, const std::vector<batch_model>& models);
// The procedures of a VHDL test bench's process that step its clock tb_clk
// and reset tb_reset: the outputs shown after each falling edge and after a
// reset, the inputs free to change 2 ns after the rising edge.
std::string vhdl_bench_clocking();

batch_outcome run_vhdl_batch(const std::string& work_dir, const std::vector<batch_model>& models);
batch_outcome run_systemc_batch(const std::string& work_dir, const std::vector<batch_model>& models);
batch_outcome run_verilog_batch(const std::string& work_dir, const std::vector<batch_model>& models);
batch_outcome run_vhdl_rtl_batch(const std::string& work_dir, const std::vector<batch_model>& models);

// Splits models into batches in which no two share the identifier that a
// target derives from the base name.
std::vector<std::vector<batch_model>> separate_batches(const std::vector<batch_model>& models, size_t max_size);

#endif
