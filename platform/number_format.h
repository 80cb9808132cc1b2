// Numbers as the time-trial report shows them: digits grouped in thousands and a
// fixed count of decimals, with the separators of the user's regional settings.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Each separator is one character (UTF-8, so possibly several bytes) or empty,
// which puts no character at all between the parts.
struct NumberSeparators {
  std::string Thousands = ",";
  std::string Decimal = ".";
};

// Takes the separators from the regional settings as text. A setting of exactly
// one character (one Unicode code point) is used as it is and an empty one gives
// no separator; anything else, such as several characters or bytes that are not
// valid UTF-8, falls back to "," for thousands and "." for the decimal separator.
NumberSeparators SeparatorsFromSettings(std::string_view thousands, std::string_view decimal);

// Renders value with exactly `decimals` digits after the decimal separator (0 for
// whole numbers, 3 for seconds); a negative count is taken as 0. The value is
// first cut to 18 significant decimal digits, then rounded at the last decimal
// with halves going away from zero. Rounding the decimal digits rather than the
// binary value makes 0.0005 show as "0.001" with 3 decimals, although in binary
// it lies just below the half. The integer part is grouped in threes from the
// right. A value that rounds to zero shows no sign.
//
// NaN gives "NAN" and infinities give "INF" and "-INF", whatever the decimals
// and separators; the report never produces them, they are defined only so that
// no input is left undefined.
std::string FormatNumber(long double value, int decimals, const NumberSeparators& separators);

}  // namespace platform
