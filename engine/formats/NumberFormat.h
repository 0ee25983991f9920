#pragma once
// Number texts in a culture: the forms stored files and screens share.
//
// - Whole numbers: plain decimal text, a leading negative sign, no grouping.
// - General format ("G7" for floats): at most `precision` significant digits,
//   trailing zeros dropped, exponent form (1E-05, 1.234568E+08) when the
//   decimal exponent is below -4 or not below the precision.
// - Round-trip floats: 7 significant digits when those read back to the same
//   float, otherwise 9.
// - Fixed decimals ("F2"), minimum digit counts ("00").
// Display rounding works on the exact decimal value of the binary number and
// sends halves away from zero; RoundHalfToEven is the separate "nearest whole
// number, halves to the even neighbour" that game rules ask for.
//
// Parsing follows the culture: ParseInt32 takes white space, one sign and
// digits; ParseFloat/ParseDouble also take group separators in the whole
// part, one decimal separator and an exponent. Anything else (or a value
// outside the type's range) is no value at all.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/formats/Culture.h"

namespace zelv {

class NumberFormat {
 public:
  static std::string FormatInt(int64_t value, const Culture& culture = Culture::Current());
  // "00"-style: at least minDigits digits, zeros in front (the sign stays first).
  static std::string FormatInt(int64_t value, int minDigits, const Culture& culture);

  // The general format with at most `precision` significant digits (1..17).
  static std::string FormatGeneral(double value, int precision, const Culture& culture = Culture::Current());
  // The float text the stores write: general format, 7 significant digits.
  static std::string FormatFloat(float value, const Culture& culture = Culture::Current());
  // Shortest of 7 or 9 significant digits that reads back to the same float;
  // negative zero keeps its sign ("-0").
  static std::string FormatFloatRoundTrip(float value, const Culture& culture = Culture::Current());
  // Shortest of 15 or 17 significant digits that reads back to the same double.
  static std::string FormatDoubleRoundTrip(double value, const Culture& culture = Culture::Current());
  // Fixed-point with exactly `decimals` digits after the separator ("F2").
  static std::string FormatFixed(double value, int decimals, const Culture& culture = Culture::Current());

  static std::optional<int32_t> ParseInt32(std::string_view text, const Culture& culture = Culture::Current());
  static std::optional<float> ParseFloat(std::string_view text, const Culture& culture = Culture::Current());
  static std::optional<double> ParseDouble(std::string_view text, const Culture& culture = Culture::Current());

  static double RoundHalfToEven(double value);
  static float RoundHalfToEven(float value);
};

}  // namespace zelv
