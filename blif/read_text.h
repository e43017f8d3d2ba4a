// The text of a BLIF file: read whole, in large blocks, into one string
// that the passes over its lines share.
#ifndef KREVIN_READ_TEXT_H
#define KREVIN_READ_TEXT_H

#include <cstddef>
#include <istream>

#include "base/Stringpp.h"

// The whole stream. A stream of expected_size bytes is read without
// regrowing the text.
String blif_read_text(std::istream& in, size_t expected_size = 0);

// The size of a regular file, to size its text; 0 for a directory, a pipe,
// or a file whose size cannot be had (regular is false then).
size_t blif_file_size(const char* file_name, bool& regular);

#endif
