#pragma once
// Numbers in texts: option words, and every number the programs read from a file or the
// environment (configuration and rules files, logs and reports, variables).
//
// A number is read the way the translators have always read it: the optionally signed
// decimal number at the start of the text, after any leading white space, and 0 when the
// text does not start with one. Whatever follows the number is ignored, so "25mm" reads
// as 25. The readings never fail and never overflow: an integer beyond the 32-bit range
// is held at the nearest limit (a count too large to hold stays above 0), a floating
// value beyond the double range becomes an infinity of its sign.
#include <string_view>

/// The integer at the start of `text`: 0 when there is none, held within the int range.
int text_integer(std::string_view text);

/// The floating value at the start of `text` (digits, an optional fraction and an
/// optional exponent): 0.0 when there is none.
double text_floating(std::string_view text);

/// `text_floating` as a float: a value beyond the float range becomes an infinity of its
/// sign.
float text_float(std::string_view text);
