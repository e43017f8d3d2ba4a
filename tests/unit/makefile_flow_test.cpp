// krevin in the flow its users run from make: Yosys makes top.blif from the
// user's top.v, krevin writes its targets into build/, and the compilers
// take them. All on a desktop (a display is there) with no one to click:
// nothing waits, nothing is written over the user's source, and a quiet run
// says nothing.
#include <gtest/gtest.h>

#include "tests/support/testutil.h"

namespace {

const char* const top_v =
    "// The user's own source.\n"
    "module top(input clk, input rst, input en, output reg [3:0] q = 0, output wrap);\n"
    "  assign wrap = en && q == 4'hf;\n"
    "  always @(posedge clk)\n"
    "    if (rst) q <= 0;\n"
    "    else if (en) q <= q + 1;\n"
    "endmodule\n";

std::string makefile()
{
  return "K = " + shell_quote(KREVIN_BIN) + "\n"
         "all: build/top.o build/work-obj93.cf build/top.vvp\n"
         "top.blif: top.v\n"
         "\tyosys -q -p 'read_verilog top.v; synth -top top; dfflegalize -cell $$_DFF_P_ 01; write_blif top.blif'\n"
         "build/top.c: top.blif\n"
         "\t$(K) top -o build -q -c -vhdl -verilog\n"
         "build/top.o: build/top.c\n"
         "\tgcc -std=c99 -c -o build/top.o build/top.c\n"
         "build/work-obj93.cf: build/top.c\n"
         "\tghdl -a --std=93 --workdir=build build/top.vhd\n"
         "build/top.vvp: build/top.c\n"
         "\tiverilog -g2001 -o build/top.vvp build/top.v\n"
         // The same flow writing next to the input: refused, top.v kept.
         ".PHONY: all beside\n"
         "beside: top.blif\n"
         "\t$(K) top -verilog\n";
}

TEST(MakefileFlow, YosysThenKrevinIntoBuildThenTheCompilers)
{
  if (run_command("command -v make && command -v yosys && command -v gcc && command -v ghdl && command -v iverilog && "
                  "command -v xvfb-run && command -v timeout")
          .exit_code)
    GTEST_SKIP() << "make, yosys, gcc, ghdl, iverilog or xvfb-run missing";
  std::string dir = make_temp_dir("makeflow");
  write_file(dir + "/top.v", top_v);
  write_file(dir + "/Makefile", makefile());
  // Each make is given two minutes (124 when it hung); its output and status
  // are kept apart; DISPLAY names the virtual display.
  const std::string script =
      "[ -n \"$DISPLAY\" ] || exit 96; "
      "timeout 120 make </dev/null >log_first 2>&1; echo $? >status_first; "
      "touch top.v; timeout 120 make </dev/null >log_again 2>&1; echo $? >status_again; "
      "timeout 120 make beside </dev/null >log_beside 2>&1; echo $? >status_beside";
  run_result r = run_command("xvfb-run -a sh -c " + shell_quote(script), dir);
  if (r.exit_code != 0 && !file_exists(dir + "/status_first")) {
    run_command("rm -rf " + shell_quote(dir));
    GTEST_SKIP() << "no X server started: " << r.err;
  }

  EXPECT_EQ(read_file(dir + "/status_first"), "0\n") << read_file(dir + "/log_first");
  // make's own lines are the commands it runs; krevin -q adds nothing.
  EXPECT_EQ(run_command("grep -v -e '^yosys ' -e '^gcc ' -e '^ghdl ' -e '^iverilog ' -e \"^'\" log_first", dir).out, "")
      << read_file(dir + "/log_first");
  EXPECT_EQ(read_file(dir + "/top.v"), top_v);
  for (const char* f : {"top.c", "top.h", "top.vhd", "top.v", "top.log", "top.o", "top.vvp"})
    EXPECT_TRUE(file_exists(dir + "/build/" + f)) << f;
  EXPECT_TRUE(starts_with(read_file(dir + "/build/top.v"), "// Verilog generation from top, written by krevin\n"));

  // Run again after an edit: krevin writes over its own files.
  EXPECT_EQ(read_file(dir + "/status_again"), "0\n") << read_file(dir + "/log_again");
  EXPECT_EQ(read_file(dir + "/top.v"), top_v);

  // Next to the input, the user's top.v is refused at once, with no box.
  EXPECT_EQ(read_file(dir + "/status_beside"), "2\n");  // make's status for a failed command
  EXPECT_NE(read_file(dir + "/log_beside").find("refusing to write over top.v: krevin did not write it (-o DIR writes "
                                            "the outputs into DIR)\n"),
            std::string::npos)
      << read_file(dir + "/log_beside");
  EXPECT_EQ(read_file(dir + "/top.v"), top_v);
  run_command("rm -rf " + shell_quote(dir));
}

}  // namespace
