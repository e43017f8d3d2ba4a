// Signals in more than one role, as hand-written BLIF has them: either every
// target writes them soundly, or the run stops before any target with one
// message naming the signal. And combinational cycles: no crash, a warning.
#include <gtest/gtest.h>


#include <algorithm>

#include "tests/support/all_targets.h"
#include "tests/support/random_model.h"

namespace {

// Runs hand-written and generated BLIF models through the program and expects one of three
// results: files that behave as the model, a refusal before any target is written, or a cycle
// warning with the run still ending in exit code 0. The behaviour tests parse each text into a
// reference model, write the targets into a scratch directory, check the formula files at once and
// gather the rest for one simulation per language at the end. The refusal and cycle tests start
// the program directly and look at its exit code and error stream. Table entries carry the
// expected text, so a change of wording in the program has to be made here too.
struct sound_case
{
  const char* name;
  const char* blif;
};

// Every target is written and behaves as the model.
const sound_case sound_cases[] = {
    {"next_is_input", ".model m\n.inputs a b\n.outputs o\n.latch a r 0\n.names r b o\n11 1\n.end\n"},
    {"next_is_output", ".model m\n.inputs a\n.outputs o\n.latch o r 1\n.names r a o\n10 1\n01 1\n.end\n"},
    {"next_is_output_read",
     ".model m\n.inputs a b\n.outputs o p\n.latch o r 0\n.names a r o\n1- 1\n-1 1\n.names o b p\n11 0\n.end\n"},
    {"output_read_by_equations",
     ".model m\n.inputs a b\n.outputs o p q\n.latch n r 0\n.names a b o\n11 1\n.names o r p\n10 1\n01 1\n"
     ".names p o q\n00 1\n.names o p n\n1- 1\n.end\n"},
    {"next_read_by_equations",
     ".model m\n.inputs a\n.outputs o\n.latch n r 1\n.names a r n\n10 1\n01 1\n.names n o\n0 1\n.end\n"},
    {"shift_from_registers",
     ".model m\n.inputs a\n.outputs o\n.latch a r1 1\n.latch r1 r2 0\n.latch r2 r3 1\n.names r3 o\n1 1\n.end\n"},
    {"ring_of_registers", ".model m\n.outputs o\n.latch r2 r1 1\n.latch r1 r2 0\n.names r1 r2 o\n10 1\n.end\n"},
    {"register_loaded_from_itself", ".model m\n.inputs a\n.outputs o\n.latch r r 1\n.names r a o\n11 1\n.end\n"},
    {"two_registers_one_next",
     ".model m\n.inputs a b\n.outputs o\n.latch n r1 0\n.latch n r2 1\n.names a b n\n10 1\n"
     ".names r1 r2 o\n01 1\n10 1\n.end\n"},
    {"two_registers_one_input", ".model m\n.inputs a\n.outputs o\n.latch a r1 0\n.latch a r2 1\n.names r1 r2 o\n11 1\n.end\n"},
    {"one_name_in_two_columns", ".model m\n.inputs a b\n.outputs o p\n.names a a o\n10 1\n.names a a b p\n11- 1\n.end\n"},
    // Loaded from an output named like its companion, beside a register
    // loaded from another register.
    {"companion_is_output",
     ".model m\n.inputs a\n.outputs rnext o\n.latch rnext r 0\n.latch r s 1\n.names a rnext\n0 1\n"
     ".names s o\n1 1\n.end\n"},
    {"companion_is_input",
     ".model m\n.inputs rnext\n.outputs o\n.latch rnext r 0\n.latch r s 1\n.names s r o\n10 1\n.end\n"},
    {"next_is_input_and_output_read",
     ".model m\n.inputs a\n.outputs o\n.latch a r 0\n.latch o s 1\n.names a r s o\n1-0 1\n-1- 1\n.end\n"},
};

// One compilation per code target for all the cases at every level.
TEST(SoundRoles, EveryTargetBehavesAsTheModel)
{
  scratch_dir work("roles");
  // Gathers the files of each run across the whole loop, because the simulations after it take the
  // batch in one go. With 14 cases at 3 levels it ends with 42 entries.
  std::vector<batch_model> models;
  for (const sound_case& c : sound_cases) {
    blif_model model;
    std::string error;
    // An assertion, not an expectation: without a parsed reference model there is nothing to
    // compare the written files with, so the test ends here.
    ASSERT_TRUE(parse_blif_model(c.blif, model, error)) << c.name << ": " << error;
    for (int level = 0; level < 3; level++) {
      // The runs share one directory, so the level goes into the base name to keep them apart:
      // next_is_input gives next_is_input_O0, next_is_input_O1 and next_is_input_O2.
      std::string base = std::string(c.name) + "_O" + std::to_string(level);
      target_run r = run_every_target(c.blif, model, work.path, base, level, base);
      expect_clean_run(r);
      // Formula targets are checked file by file here and take no part in the simulations below.
      // An empty string means that no fault was found; otherwise the text shows up in the failure
      // message.
      for (formula_target t : kFormulaTargets) EXPECT_EQ(formula_file_fault(r, t), "");
      models.push_back(r.files);
    }
  }
  for (code_target t : {code_target::c, code_target::csharp, code_target::vhdl, code_target::systemc})
    expect_simulations_agree(t, work.path, models);
}

// A register that is an input or an output, an input or register that a
// .names block defines are the reader's to refuse; an output or a signal
// that nothing drives is read as the constant 0 (tests/unit/blif_forms_test.cpp).

// Random models whose registers are loaded from inputs, outputs, registers,
// locals and shared next-state signals.
TEST(RandomRoles, EveryTargetBehavesAsTheModel)
{
  scratch_dir work("roles");
  std::vector<batch_model> models;
  random_model_options options;
  options.role_overlaps = true;
  options.max_registers = 6;
  // Both numbers can be set from the environment to run more seeds or to repeat a single one. By
  // default seeds 1 to 24 run.
  unsigned seeds = static_cast<unsigned>(env_int("KREVIN_ROLE_SEEDS", 24));
  unsigned first = static_cast<unsigned>(env_int("KREVIN_FIRST_SEED", 1));
  for (unsigned seed = first; seed < first + seeds; seed++) {
    random_model rm = make_random_model(seed, options);
    blif_model model;
    std::string error;
    ASSERT_TRUE(parse_blif_model(rm.blif, model, error)) << error;
    // The level follows from the seed, so a seed alone repeats a failure. Seeds 1 to 24 give each
    // of the levels 0, 1 and 2 eight times.
    int level = static_cast<int>(seed % 3);
    // One directory per seed keeps the files apart even if two models have the same name.
    std::string dir = work.path + "/s" + std::to_string(seed);
    run_command("mkdir -p " + shell_quote(dir));
    std::string label = "roles seed " + std::to_string(seed);
    target_run r = run_every_target(rm.blif, model, dir, rm.name, level, label);
    expect_clean_run(r);
    // A failed run has no complete set of files, so it is kept out of the formula checks and the
    // batch, and the other seeds still go on.
    if (r.run.exit_code != 0) continue;
    for (formula_target t : kFormulaTargets) EXPECT_EQ(formula_file_fault(r, t), "") << label;
    models.push_back(r.files);
  }
  for (code_target t : {code_target::c, code_target::csharp, code_target::vhdl, code_target::systemc})
    expect_simulations_agree(t, work.path, models);
}

// A combinational cycle has no step: every target is still written, the run
// exits 0 and warns, naming the signals in and behind the cycle.
TEST(CombinationalCycles, WarnAndWriteEveryTarget)
{
  struct cycle_case
  {
    const char* blif;
    // The signal list as the warning prints it, sorted. It includes signals that only read from
    // the cycle: in the first case c1 and c2 form the loop and o merely reads c1.
    const char* names;
    // The count in the "nb_var locale detecte" line: signals defined by .names that are not
    // outputs. The third case has x and x2, so 2; o is an output and r a register. In the second
    // case the loop is the output o itself, so 0.
    int locals;
  } cases[] = {
      {".model m\n.inputs a\n.outputs o\n.names c2 a c1\n1- 1\n-1 1\n.names c1 a c2\n10 1\n01 1\n.names c1 o\n1 1\n.end\n",
       "{c1,c2,o}", 2},
      {".model m\n.inputs a\n.outputs o\n.names o a o\n1- 1\n-1 1\n.end\n", "{o}", 0},
      {".model m\n.inputs a\n.outputs o\n.latch o r 1\n.names x r x2\n11 1\n.names x2 a x\n1- 1\n-1 1\n"
       ".names x o\n0 1\n.end\n",
       "{o,x,x2}", 2},
  };
  for (const cycle_case& c : cases) {
    scratch_dir work("cycles");
    write_file(work.path + "/m.blif", c.blif);
    for (const char* level : {"-O0", "-O1", "-O2"}) {
      std::vector<std::string> args{"m", level};
      args.insert(args.end(), kEveryTarget.begin(), kEveryTarget.end());
      run_result r = run_krevin(args, work.path);
      EXPECT_EQ(r.exit_code, 0) << c.blif << r.err;
      std::string warning = std::string("WARNING: combinational cycle: no evaluation order for signal(s) ") + c.names +
                            ", which the generated files may read before they are computed\n";
      // The same text is expected at all three levels, so the optimisation level must change
      // neither the warning nor the count.
      EXPECT_EQ(r.err, "parsing terminated ...\n" + warning + "nb_var locale detecte: " +
                           std::to_string(c.locals) + "\n")
          << c.blif;
      for (const char* f : {".c", ".h", ".cs", ".vhd", "_sc.cc", "_sc.h", ".lus", ".strl", ".mi", ".doc", ".tex"})
        EXPECT_NE(read_file(work.path + "/m" + f), "") << f;
    }
  }
}

TEST(CombinationalCycles, RandomModelsDoNotCrash)
{
  random_model_options options;
  options.cycles = true;
  unsigned seeds = static_cast<unsigned>(env_int("KREVIN_CYCLE_SEEDS", 30));
  unsigned first = static_cast<unsigned>(env_int("KREVIN_FIRST_SEED", 1));
  for (unsigned seed = first; seed < first + seeds; seed++) {
    scratch_dir work("cycles");
    random_model rm = make_random_model(seed, options);
    // The file name has to follow rm.name, since the program builds its input path from the first
    // argument.
    write_file(work.path + "/" + rm.name + ".blif", rm.blif);
    std::vector<std::string> args{rm.name, "-O" + std::to_string(seed % 3)};
    args.insert(args.end(), kEveryTarget.begin(), kEveryTarget.end());
    run_result r = run_krevin(args, work.path);
    EXPECT_EQ(r.exit_code, 0) << "seed " << seed << "\n" << r.err << rm.blif;
    // The search stops at the opening brace because the signals in the cycle differ from seed to
    // seed.
    EXPECT_NE(r.err.find("WARNING: combinational cycle: no evaluation order for signal(s) {"), std::string::npos)
        << "seed " << seed << "\n" << r.err << rm.blif;
  }
}

}  // namespace
