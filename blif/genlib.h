// The cells of a cell library, as the reader lowers their instances: each
// a cover over its inputs in order, or a latch, which is not read.
#ifndef KREVIN_GENLIB_H
#define KREVIN_GENLIB_H

#include <string>
#include <vector>

struct genlib_cell { std::string name; std::vector<std::string> inputs; std::string output; std::vector<std::string> rows; bool latch = false; };

#endif
