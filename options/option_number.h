#pragma once
// Numbers in option words: the integers and floating values of option values are read
// as every number in a text is (runtime/text_number.h); this adds the length units.
#include <string_view>

#include "runtime/text_number.h"

/// The length unit in millimetres that a "units" value names: "mm", "m", "metre(s)",
/// "inches", "feet" and "yards" (each also in capitals; "m" also as "M"), otherwise the
/// word's floating value. A result of 0 or less is no valid unit.
double option_unit_factor(std::string_view word);
