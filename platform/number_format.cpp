#include "platform/number_format.h"

#include "platform/utf8.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <system_error>

namespace platform {
namespace {

constexpr int kSignificantDigits = 18;

// Whether text is the UTF-8 form of exactly one code point.
bool IsOneCodePoint(std::string_view text) {
  char32_t codePoint = 0;
  const std::size_t length = Utf8SequenceAt(text, codePoint);
  return length != 0 && length == text.size();
}

std::string PickSeparator(std::string_view setting, std::string_view fallback) {
  if (setting.empty()) {
    return {};
  }
  return std::string(IsOneCodePoint(setting) ? setting : fallback);
}

// Adds one to a string of decimal digits; "" counts as 0.
void Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The digits of |value| * 10^decimals rounded to a whole number, after |value|
// has been cut to 18 significant digits. Leading zeros may remain.
std::string ScaledDigits(long double magnitude, int decimals) {
  // std::to_chars rather than snprintf: snprintf follows LC_NUMERIC, which Qt
  // sets from the environment, and to_chars never does.
  char text[64];
  const std::to_chars_result written =
      std::to_chars(std::begin(text), std::end(text), magnitude, std::chars_format::scientific,
                    kSignificantDigits - 1);
  if (written.ec != std::errc()) {
    return "0";  // cannot happen: the longest form has fewer than 30 characters
  }

  // The text is "d.ddddddddddddddddde+XX" with 18 digits in all.
  std::string digits;
  const char* p = text;
  for (; p != written.ptr && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') {
      digits += *p;
    }
  }
  int exponent = 0;
  if (p != written.ptr) {
    ++p;
    if (p != written.ptr && *p == '+') {
      ++p;  // from_chars takes a minus sign but not a plus
    }
    std::from_chars(p, written.ptr, exponent);
  }

  // kept is how many of the digits lie in front of the rounding point. Below
  // zero the value is under a tenth of the last shown place and rounds to zero;
  // at zero the first digit alone decides.
  const long long kept = static_cast<long long>(exponent) + 1 + decimals;
  if (kept < 0) {
    return "0";
  }
  const auto keptCount = static_cast<std::size_t>(kept);
  if (keptCount >= digits.size()) {
    return digits + std::string(keptCount - digits.size(), '0');
  }
  const bool roundUp = digits[keptCount] >= '5';
  digits.resize(keptCount);
  if (roundUp) {
    Increment(digits);
  }
  return digits.empty() ? "0" : digits;
}

}  // namespace

NumberSeparators SeparatorsFromSettings(std::string_view thousands, std::string_view decimal) {
  return NumberSeparators{PickSeparator(thousands, ","), PickSeparator(decimal, ".")};
}

std::string FormatNumber(long double value, int decimals, const NumberSeparators& separators) {
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return std::signbit(value) ? "-INF" : "INF";
  }
  if (decimals < 0) {
    decimals = 0;
  }
  const auto fractionLength = static_cast<std::size_t>(decimals);

  std::string scaled = ScaledDigits(std::fabs(value), decimals);
  if (scaled.size() <= fractionLength) {
    scaled.insert(0, fractionLength + 1 - scaled.size(), '0');
  }
  const bool isZero = scaled.find_first_not_of('0') == std::string::npos;

  std::string_view integerPart(scaled.data(), scaled.size() - fractionLength);
  const std::size_t firstSignificant = integerPart.find_first_not_of('0');
  integerPart.remove_prefix(firstSignificant == std::string_view::npos ? integerPart.size() - 1
                                                                       : firstSignificant);

  std::string result;
  if (std::signbit(value) && !isZero) {
    result += '-';
  }
  for (std::size_t i = 0; i < integerPart.size(); ++i) {
    if (i > 0 && (integerPart.size() - i) % 3 == 0) {
      result += separators.Thousands;
    }
    result += integerPart[i];
  }
  if (fractionLength > 0) {
    result += separators.Decimal;
    result.append(scaled, scaled.size() - fractionLength, fractionLength);
  }
  return result;
}

}  // namespace platform
