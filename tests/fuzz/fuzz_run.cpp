// libFuzzer harness of the whole run: the bytes are the BLIF file, and the
// program runs on it as from the command line, with every target.
//
// krevin_main returns the exit code of the run, fatal errors included (they
// unwind to it as fatal_error, closing the run's streams on the way); the
// reader and the model it built outlive it, as in the program, and the
// harness releases them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "automaton/b_automaton.h"
#include "blif/lex_blif.h"
#include "blif/parse_blif.h"
#include "driver/krevin.h"

namespace {

// What a run built and the program never releases (it ends the process
// instead); the harness releases it so that memory stays flat over millions
// of runs.
struct run_leftovers
{
  class_blif_parser* parser = nullptr;
  blifFlexLexer* scanner = nullptr;
  b_autom_dec* declaration = nullptr;
  b_automaton* automaton = nullptr;
  int* initial_values = nullptr;
};

std::string work_dir;
int home_dir = -1;

void release(run_leftovers& l)
{
  delete l.scanner;
  delete[] l.initial_values;
  if (l.automaton) {
    delete[] l.automaton->initial_values;
    delete l.automaton;  // its handles go before the manager
  }
  if (b_autom_dec* d = l.declaration) {
    if (Bddexpressionwood* w = d->wood) {
      for (Bddexpression* e : w->exp_table) delete e;
      bddpp_manager* m = w->manager;
      delete w;
      delete m;
    }
    delete[] d->state_var_names;
    delete[] d->next_state_var_names;
    delete[] d->input_names;
    delete[] d->output_names;
    delete[] d->local_names;
    delete d;
  }
  delete l.parser;
  l = run_leftovers();
}

// The state a fresh process starts with.
void reset_globals()
{
  lex_blif_newline_mode = 0;
  lex_blif_continued_mode = -1;
  lex_blif_names_line = 0;
  lex_blif_line_open = 0;
  pblif_parser = nullptr;
}

// The most names after a ".names" up to the end of its line (a backslash
// before the line end continues it): an upper bound of a block's inputs,
// enough to choose the level.
size_t widest_block(const uint8_t* data, size_t size)
{
  static const char directive[] = ".names";
  const size_t length = sizeof(directive) - 1;
  size_t widest = 0;
  for (size_t i = 0; i + length <= size; i++) {
    if (std::memcmp(data + i, directive, length) != 0) continue;
    size_t words = 0;
    bool in_word = false;
    size_t j = i + length;
    for (; j < size; j++) {
      uint8_t c = data[j];
      if (c == '\\' && j + 1 < size && data[j + 1] == '\n') {
        j++;
        in_word = false;
        continue;
      }
      if (c == '\n') break;
      bool blank = c == ' ' || c == '\t' || c == '\r';
      if (!blank && !in_word) words++;
      in_word = !blank;
    }
    if (words > widest) widest = words;
    i = j;
  }
  return widest;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Messages go to standard error, never to a window that waits for a click.
  unsetenv("DISPLAY");
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/krevin-fuzz-XXXXXX";
  if (!mkdtemp(&templ[0])) {
    std::perror("krevin-fuzz: temporary directory");
    std::abort();
  }
  work_dir = templ;
  home_dir = open(".", O_RDONLY | O_DIRECTORY);
  // A process that ends by itself takes its directory with it.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(work_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FILE* f = std::fopen((work_dir + "/m.blif").c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
    std::perror("krevin-fuzz: m.blif");
    std::abort();
  }

  // The level follows from the input, so that a failing input replays alike.
  // The prime implicants of level 2 cost up to 3^n tests for a block of n
  // inputs, by their definition: past ten inputs a run can take minutes, and
  // fuzzing would only find that cost again. Such inputs run at level 1.
  static const char* const levels[3] = {"-O0", "-O1", "-O2"};
  int level = static_cast<int>(size % 3);
  if (level == 2 && widest_block(data, size) > 11) level = 1;  // the output is a word too
  const char* argv[] = {"krevin", "m", "-awaited", "-bac", "-lustre", "-esterel", "-mi", "-c", "-cs",
                        "-vhdl", "-systemc", "-doc", "-latex", "-dot", levels[level], nullptr};
  int argc = static_cast<int>(sizeof(argv) / sizeof(argv[0])) - 1;

  reset_globals();
  // The run writes next to its input; libFuzzer's own paths may be relative.
  if (chdir(work_dir.c_str()) != 0) std::abort();
  const int code = krevin_main(argc, const_cast<char**>(argv));
  if (fchdir(home_dir) != 0) std::abort();
  if (class_blif_parser* p = pblif_parser) {
    run_leftovers leftovers{p, p->scanner, p->declaration, p->automaton, p->initial_values};
    release(leftovers);
  }
  pblif_parser = nullptr;

  // 0, 1 and 2 are the program's exit codes.
  if (code < 0 || code > 2) {
    std::fprintf(stderr, "krevin-fuzz: run ended with code %d\n", code);
    std::abort();
  }
  return 0;
}
