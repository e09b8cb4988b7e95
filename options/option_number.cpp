#include "options/option_number.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Position of the first character after the white space that starts `word`.
std::size_t skip_space(std::string_view word) {
  std::size_t i = 0;
  while (i < word.size() && is_space(word[i])) ++i;
  return i;
}

// Position after the digits that start at `i`.
std::size_t skip_digits(std::string_view word, std::size_t i) {
  while (i < word.size() && is_digit(word[i])) ++i;
  return i;
}

}  // namespace

int option_integer(std::string_view word) {
  std::size_t i = skip_space(word);
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  long long value = 0;
  for (; i < word.size() && is_digit(word[i]); ++i) {
    value = value * 10 + (word[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double option_floating(std::string_view word) {
  const std::size_t start = skip_space(word);
  std::size_t i = start;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  const std::size_t whole = i;
  i = skip_digits(word, i);
  std::size_t digits = i - whole;
  if (i < word.size() && word[i] == '.') {
    const std::size_t fraction = i + 1;
    i = skip_digits(word, fraction);
    digits += i - fraction;
  }
  if (digits == 0) return 0.0;
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < word.size() && (word[e] == '+' || word[e] == '-')) ++e;
    const std::size_t exponent_end = skip_digits(word, e);
    if (exponent_end > e) i = exponent_end;
  }
  // Only the decimal text found above reaches strtod, which rounds it correctly and
  // gives an infinity (or zero) outside the double range.
  const std::string number(word.substr(start, i - start));
  return std::strtod(number.c_str(), nullptr);
}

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
  return option_floating(word);
}
