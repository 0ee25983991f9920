#include "engine/formats/FloatChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>

using zelv::FloatChars;

namespace {

// The stand-in must answer exactly as the C++ library's from_chars: the same error, the
// same length read, the same bits, and `value` untouched on an error.
template <typename T>
void ExpectSameAsLibrary(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  T expected = T(-7), got = T(-7);
  const auto want = std::from_chars(first, last, expected, std::chars_format::general);
  const auto have = FloatChars::ParseWithCLibrary(first, last, got);
  ASSERT_EQ(static_cast<int>(have.ec), static_cast<int>(want.ec)) << '"' << text << '"';
  ASSERT_EQ(have.ptr - first, want.ptr - first) << '"' << text << '"';
  if (std::isnan(expected)) {
    ASSERT_TRUE(std::isnan(got)) << text;
    ASSERT_EQ(std::signbit(got), std::signbit(expected)) << text;
  } else {
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    ASSERT_EQ(std::bit_cast<Bits>(got), std::bit_cast<Bits>(expected)) << '"' << text << '"';
  }
}

void ExpectSameAsLibraryBoth(const std::string& text) {
  ExpectSameAsLibrary<double>(text);
  ExpectSameAsLibrary<float>(text);
}

}  // namespace

TEST(FloatCharsTest, TheStandInReadsEdgeCasesAsTheLibraryDoes) {
  const char* cases[] = {
      // plain forms, partial reads, what is no number at all
      "0", "-0", "00012", "1.5", ".5", "1.", "1.e5", "-.25e-2", "1.5e3x", "1e", "1e+", "1e-", "1E+2", "12,5",
      "", ".", "-", ".e5", "e5", " 1", "+1", "--1", "0x1p3", "1_000",
      // specials
      "inf", "INF", "-Infinity", "iNfInItY", "infx", "infinit", "nan", "-nan", "NaN(12)", "-nan(ab_c)", "nan(",
      "nan(1 2)", "nanx", "in",
      // the ends of double and float: the largest, just past it, subnormals, rounding to zero
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309", "-1e309",
      "3.4028234663852886e38", "3.4028235e38", "3.4028236e38", "1e39", "2.2250738585072014e-308",
      "4.9406564584124654e-324", "2.4703282292062328e-324", "2.4703282292062327e-324", "2e-324", "1e-310",
      "1.401298464324817e-45", "7.006492321624085e-46", "7.0064923e-46", "1e-46", "1e-400",
      "1e-99999999999999", "1e99999999999999999", "0e99999999999999999", "0.000e-99999", "1e400000000000000000000",
      // halfway cases and long mantissas, where a reader that rounds twice goes wrong
      "9007199254740993", "9007199254740993.0000000000000000001", "16777217", "16777217.000001",
      "0.1000000000000000055511151231257827021181583404541015625",
      "0.100000000000000005551115123125782702118158340454101562", "2.00000011920928955078125",
      "2.0000001192092895507812500000001", "1.0000001788139343261718749999999", "1.0000001788139343261718750000001",
      "123456789012345678901234567890123456789012345678901234567890e-40",
      "0.00000000000000000000000000000000000000000000000000000000000000000001",
  };
  for (const char* c : cases) ExpectSameAsLibraryBoth(c);
}

TEST(FloatCharsTest, TheStandInReadsRandomNumbersAsTheLibraryDoes) {
  std::mt19937_64 rng(20261226);
  char buf[64];
  for (int i = 0; i < 20000; ++i) {
    // Any finite double in its shortest and in its 17-digit form, and any float.
    const double d = std::bit_cast<double>(rng());
    if (!std::isfinite(d)) continue;
    ExpectSameAsLibraryBoth(std::string(buf, std::to_chars(buf, buf + sizeof buf, d).ptr));
    std::snprintf(buf, sizeof buf, "%.17g", d);
    ExpectSameAsLibraryBoth(buf);
    const float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (!std::isfinite(f)) continue;
    ExpectSameAsLibraryBoth(std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr));
  }
  // Random digit strings: long mantissas, a point anywhere, exponents past both ends.
  std::uniform_int_distribution<int> length(1, 40), digit(0, 9), exponent(-360, 360);
  for (int i = 0; i < 20000; ++i) {
    std::string text = (rng() & 1) ? "-" : "";
    const int n = length(rng);
    const int point = static_cast<int>(rng() % (n + 1));
    for (int k = 0; k < n; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + digit(rng));
    }
    if (rng() & 1) text += "e" + std::to_string(exponent(rng));
    ExpectSameAsLibraryBoth(text);
  }
}
