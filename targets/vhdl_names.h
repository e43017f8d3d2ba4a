// How the VHDL target spells names. VHDL identifiers are case-insensitive,
// allow no leading, trailing or doubled "_" and no "@", and must not be
// reserved words; a name that breaks one of these rules, or that clashes with
// another name of the file, is written as an extended identifier (\name\).
#ifndef KREVIN_VHDL_NAMES_H
#define KREVIN_VHDL_NAMES_H

#include <set>
#include <vector>

#include "base/Stringpp.h"
#include "bdd/bddpp.h"
#include "targets/naming.h"

// letter { [ "_" ] letter_or_digit }, ASCII letters.
bool vhdl_basic_identifier(const String& s);

// s in lower case is a reserved word of VHDL (any revision up to 2008).
bool vhdl_reserved_word(const String& s);

// "\" s "\" with every backslash of s doubled.
String vhdl_extended(const String& s);

// s itself when it is a basic identifier and not a reserved word, otherwise
// its extended form.
String vhdl_identifier(const String& s);

// The spellings of the first count names, by position: extended when the name
// is not a basic identifier, is a reserved word, equals one of the added names
// or another of the names in any letter case. A name written as it is has no
// entry.
name_spellings vhdl_spellings(const std::vector<String>& names, int count, const std::set<String>& added);

#endif
