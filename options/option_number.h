#pragma once
// Numbers in option words.
//
// An option value is read the way the translators have always read it: the optionally
// signed decimal number at the start of the word, after any leading white space, and 0
// when the word does not start with one. Whatever follows the number is ignored, so
// "25mm" reads as 25. The readings never fail and never overflow: an integer beyond the
// 32-bit range is held at the nearest limit, a floating value beyond the double range
// becomes an infinity of its sign.
#include <string_view>

/// The integer at the start of `word`: 0 when there is none, held within the int range.
int option_integer(std::string_view word);

/// The floating value at the start of `word` (digits, an optional fraction and an
/// optional exponent): 0.0 when there is none.
double option_floating(std::string_view word);

/// The length unit in millimetres that a "units" value names: "mm", "m", "metre(s)",
/// "inches", "feet" and "yards" (each also in capitals; "m" also as "M"), otherwise the
/// word's floating value. A result of 0 or less is no valid unit.
double option_unit_factor(std::string_view word);
