/*
 * Checks the number readers against tables of texts: leading blanks and signs, trailing words,
 * texts with no number, and values past the int, double and float ranges, each held at a limit or
 * turned into an infinity.
 */
#include "runtime/text_number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

TEST(TextNumber, LeadingIntegersAreHeldAtTheNearestLimit) {
  struct integer_case {
    std::string_view text;
    int value;
  };
  // "- 5" gives 0 because the blank after the sign ends the digits at once, and "9.9" stops at the
  // dot; "-2147483648" collects 2147483648, one past INT_MAX, which the loop still allows, and
  // negating it gives INT_MIN exactly, while the longer texts stop collecting once past that
  // bound, so the long long never overflows.
  for (const integer_case& c : std::vector<integer_case>{{"42", 42},
                                                         {"  -17mm", -17},
                                                         {"\t+8", 8},
                                                         {"abc", 0},
                                                         {"", 0},
                                                         {"- 5", 0},
                                                         {"9.9", 9},
                                                         {"2147483647", INT_MAX},
                                                         {"-2147483648", INT_MIN},
                                                         {"2147483648", INT_MAX},
                                                         {"4294967296", INT_MAX},
                                                         {"4294967300", INT_MAX},
                                                         {"-2147483649", INT_MIN},
                                                         {"-4294967295", INT_MIN},
                                                         {" 18446744073709551617|", INT_MAX},
                                                         {"99999999999999999999", INT_MAX},
                                                         {"-99999999999999999999", INT_MIN}})
    EXPECT_EQ(text_integer(c.text), c.value) << c.text;
}

TEST(TextNumber, LeadingFloatingValuesBecomeInfinitiesBeyondTheirRange) {
  struct floating_case {
    std::string_view text;
    double value;
  };
  const double inf = HUGE_VAL;
  // "1e" and "1e+" read as 1 because an exponent without digits is left out of the text handed to
  // strtod; "inf" and "nan" hold no decimal digit and give 0, and "0x10" stops after its "0".
  for (const floating_case& c : std::vector<floating_case>{{"2.5", 2.5},
                                                           {" -1e3x", -1000.0},
                                                           {".5", 0.5},
                                                           {"5.", 5.0},
                                                           {"1e", 1.0},
                                                           {"1e+", 1.0},
                                                           {"e5", 0.0},
                                                           {".", 0.0},
                                                           {"inf", 0.0},
                                                           {"nan", 0.0},
                                                           {"0x10", 0.0},
                                                           {"1,5", 1.0},
                                                           {"1e999", inf},
                                                           {"-1e999", -inf}})
    EXPECT_EQ(text_floating(c.text), c.value) << c.text;

  const float finf = HUGE_VALF;
  // 1e39 is past FLT_MAX yet a finite double, so text_float turns it into an infinity; "nan"
  // already reads as 0.0 and stays 0.
  for (const floating_case& c : std::vector<floating_case>{
           {"0.25", 0.25}, {"1e38", 1e38f}, {"1e39", finf}, {"-1e300", -finf}, {"1e999", finf}, {"nan", 0.0}})
    EXPECT_EQ(text_float(c.text), static_cast<float>(c.value)) << c.text;
}

}  // namespace
