/*
 * Converts a units word into millimetres per unit: a fixed table of names, each matched only in
 * all lower case or all capitals, and otherwise the word read as a floating value.
 */
#include "options/option_number.h"

#include "runtime/text_number.h"

double option_unit_factor(std::string_view word) {
  struct named_unit {
    std::string_view lower, upper;
    double millimetres;
  };
  static constexpr named_unit units[] = {
      {"mm", "MM", 1.0},           {"m", "M", 1000.0},          {"metres", "METRES", 1000.0},
      {"metre", "METRE", 1000.0},  {"inches", "INCHES", 25.4},  {"feet", "FEET", 304.8},
      {"yards", "YARDS", 914.4}};
  for (const named_unit& unit : units)
    if (word == unit.lower || word == unit.upper) return unit.millimetres;
  // Any other word, such as "Feet", is read by text_floating instead.
  return text_floating(word);
}
