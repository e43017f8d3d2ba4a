// The pre-parse: one pass over the lines of the model that declares every
// name with its role and makes every check that needs no equation, after the
// hierarchy pass has made a file of several models, or of cells, one flat
// model.
#ifndef KREVIN_PREPARSE_H
#define KREVIN_PREPARSE_H

#include <cstddef>
#include <istream>

class class_blif_parser;

// Pre-parse of a stream already open (the pre-parse proper opens the file by
// name and calls this); the reader's preparse_ok, declaration and
// initial_values are set as by preparse.
// A stream of expected_size bytes is read into text without regrowing it.
int blif_preparse_stream(class_blif_parser& reader, std::istream& in, size_t expected_size = 0);

#endif
