// The numbers of group lines: decimal text as CAD programs write it, read the same whatever the
// locale.
#pragma once

#include <string_view>

// The number that text spells: an optional sign, digits with an optional decimal point (".5" and
// "5." both count, "." does not), and an optional exponent of E or e, an optional sign and digits,
// lying within -63 ... 63. Anything else, the empty text too, gives -1. Decimal point and digits
// are read the same whatever the locale; a value beyond the range of a double gives the largest
// double of its sign, one too small for it 0.
double StrToReal(std::string_view text);
