// Writes seeded random models for the saved-output comparison
// (bench/same_output.sh): DIR/SEED/NAME.blif for COUNT seeds from FIRST.
// The kinds cycle by seed: plain, awkward names, role overlaps, cycles.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>

#include "support/random_model.h"

int main(int argc, char** argv)
{
  if (argc < 3) {
    std::cerr << "usage: random_blif DIR COUNT [FIRST]\n";
    return 2;
  }
  std::string dir = argv[1];
  unsigned count = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  unsigned first = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
  mkdir(dir.c_str(), 0755);
  for (unsigned seed = first; seed < first + count; ++seed) {
    random_model_options options;
    switch (seed % 4) {
      case 1: options.awkward_names = true; break;
      case 2: options.role_overlaps = true; break;
      case 3: options.cycles = true; break;
      default: break;
    }
    random_model model = make_random_model(seed, options);
    std::string sub = dir + "/" + std::to_string(seed);
    mkdir(sub.c_str(), 0755);
    std::ofstream(sub + "/" + model.name + ".blif") << model.blif;
  }
  return 0;
}
