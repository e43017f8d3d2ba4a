// The lists of names in the reader's warnings: short on the terminal, whole
// in the log.
#ifndef KREVIN_NAME_LIST_H
#define KREVIN_NAME_LIST_H

#include <string>
#include <vector>

// Lists longer than this show their first entries only.
const size_t shown_list_entries = 10;

// "{a,b,c}"; a longer list gives its first entries, then "…}" and the
// number in all: "{a,...,j,…} (2000 in all, every one in the log)".
std::string short_list(const std::vector<std::string>& items);

// "{a,b,c}", every entry.
std::string full_list(const std::vector<std::string>& items);

#endif
