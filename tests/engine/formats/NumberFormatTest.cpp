/*
 * Fixes, character by character, how numbers and dates are written and read under a culture, and
 * how the system's settings choose that culture. Most tests pass the culture in, so they don't
 * depend on the machine, and one feeds written text back to the parser. The environment test works
 * on the current culture, which is shared state, so its fixture saves the variables, resets the
 * culture after each change and puts the variables back at the end.
 */
#include "engine/formats/NumberFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zelv {
namespace {

const Culture& Invariant() { return Culture::Invariant(); }
const Culture& German() { return *Culture::Find("de_DE.UTF-8"); }
const Culture& Russian() { return *Culture::Find("ru_RU.UTF-8"); }

// The decimal exponent selects the form: 0.0001 and 1234567 are written plain, 1e-5 and 1e7 with
// an exponent of at least two digits. Negative zero loses its sign here, unlike in the round-trip
// form.
TEST(NumberFormatTest, GeneralFloatTextHasSevenDigitsAndTheCulturesSeparator) {
  struct Case {
    float value;
    const char* invariant;
    const char* german;
  };
  const Case cases[] = {
      {0.5f, "0.5", "0,5"},
      {0.1f, "0.1", "0,1"},  // not 0.100000001: seven digits, trailing zeros dropped
      {1.0f / 3.0f, "0.3333333", "0,3333333"},
      {2.0f / 3.0f, "0.6666667", "0,6666667"},
      {-2.5f, "-2.5", "-2,5"},
      {0.0f, "0", "0"},
      {-0.0f, "0", "0"},
      {100.0f, "100", "100"},
      {1234567.0f, "1234567", "1234567"},
      {12345678.0f, "1.234568E+07", "1,234568E+07"},  // eight digits before the point: exponent form
      {1e7f, "1E+07", "1E+07"},
      {0.0001f, "0.0001", "0,0001"},
      {1e-5f, "1E-05", "1E-05"},
      {-1.5e-7f, "-1.5E-07", "-1,5E-07"},
      {std::numeric_limits<float>::max(), "3.402823E+38", "3,402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45", "1,401298E-45"},
      {std::numeric_limits<float>::infinity(), "Infinity", "Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN", "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberFormat::FormatFloat(c.value, Invariant()), c.invariant) << c.invariant;
    EXPECT_EQ(NumberFormat::FormatFloat(c.value, German()), c.german) << c.invariant;
  }
  // Rounded to seven digits, 9999999.5 becomes 10000000, whose exponent is 7 and no longer 6, so
  // the form must be chosen after rounding.
  EXPECT_EQ(NumberFormat::FormatGeneral(9999999.5, 7, Invariant()), "1E+07");  // the carry makes a new digit
  EXPECT_EQ(NumberFormat::FormatGeneral(0.123456789012, 15, Invariant()), "0.123456789012");
}

// A separator is judged by its place and the culture. In the invariant culture the comma of "0,5"
// is a group mark and is skipped, which leaves the digits 05 and so 5; after a decimal separator
// it makes the text invalid. The size of a group doesn't matter.
TEST(NumberFormatTest, FloatParsingFollowsTheCulture) {
  struct Case {
    const char* text;
    const Culture* culture;
    std::optional<float> expected;
  };
  const Case cases[] = {
      {"0.5", &Invariant(), 0.5f},
      {"0,5", &German(), 0.5f},
      // The group separator of one culture is the decimal separator of the
      // other: the text reads, but as a different number.
      {"0,5", &Invariant(), 5.0f},
      {"0.5", &German(), 5.0f},
      {"1,234.5", &Invariant(), 1234.5f},
      {"1.234,5", &German(), 1234.5f},
      {"1 000,5", &Russian(), 1000.5f},      // typed space for the culture's no-break space
      {"1\u00A0000,5", &Russian(), 1000.5f},
      {" -1.5e3 ", &Invariant(), -1500.0f},
      {"+.5E+2", &Invariant(), 50.0f},
      {"5.", &Invariant(), 5.0f},
      {"1E-05", &Invariant(), 1e-5f},
      {"1e-50", &Invariant(), 0.0f},  // too small to hold is zero
      {"Infinity", &Invariant(), std::numeric_limits<float>::infinity()},
      {"-infinity", &Invariant(), -std::numeric_limits<float>::infinity()},
      {"", &Invariant(), std::nullopt},
      {"   ", &Invariant(), std::nullopt},
      {"abc", &Invariant(), std::nullopt},
      {"1e", &Invariant(), std::nullopt},
      {"e5", &Invariant(), std::nullopt},
      {",5", &Invariant(), std::nullopt},  // a group separator needs a digit before it
      {"1.2.3", &Invariant(), std::nullopt},
      {"1.5,0", &Invariant(), std::nullopt},  // no groups after the decimal separator
      {"1e39", &Invariant(), std::nullopt},   // too large for a float
      {"- 1", &Invariant(), std::nullopt},
      {"0x10", &Invariant(), std::nullopt},
      {"1 000", &Invariant(), std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = NumberFormat::ParseFloat(c.text, *c.culture);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << "'" << c.text << "' in " << c.culture->name;
    if (got) {
      EXPECT_EQ(*got, *c.expected) << "'" << c.text << "' in " << c.culture->name;
    }
  }
  // NaN is unequal to itself, so it can't go through the table's comparison.
  EXPECT_TRUE(std::isnan(*NumberFormat::ParseFloat("NaN", Invariant())));
}

TEST(NumberFormatTest, SevenDigitTextReadsBackWithinItsPrecisionAndRoundTripTextExactly) {
  std::mt19937 rng(12345);
  std::vector<float> values = {0.1f,
                               1.0f / 3.0f,
                               16777215.0f,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::epsilon(),
                               -0.0f};
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns spread over all exponents, so tiny and huge values come up as readily as
    // ordinary ones; about 1 in 256 has the exponent of infinity or NaN and is dropped.
    float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (std::isfinite(f)) values.push_back(f);
  }
  for (const Culture* c : {&Invariant(), &German()}) {
    for (float f : values) {
      std::string rt = NumberFormat::FormatFloatRoundTrip(f, *c);
      auto back = NumberFormat::ParseFloat(rt, *c);
      ASSERT_TRUE(back) << rt;
      // Bits are compared because == would take -0 and 0 as equal and let a lost sign pass.
      ASSERT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(f)) << rt;

      auto seven = NumberFormat::ParseFloat(NumberFormat::FormatFloat(f, *c), *c);
      ASSERT_TRUE(seven);
      // Seven digits are off by at most half a unit in the last one, which weighs most just above
      // a power of ten: 1.0000005 against 1.000000 is 5e-7. Rounding the parsed text to a float
      // adds up to 6e-8, which keeps the sum under 6e-7. Subnormals have fewer bits, so this
      // relative limit doesn't hold for them.
      if (std::fabs(f) >= std::numeric_limits<float>::min()) {
        ASSERT_LE(std::fabs(*seven - f), std::fabs(f) * 6e-7f) << NumberFormat::FormatFloat(f, *c);
      }
    }
  }
  // The text isn't always the shortest possible: 0.33333334 would do for a third, but nine digits
  // are expected where seven don't read back. With nine digits the plain form also reaches
  // further, so 16777215 needs no exponent.
  EXPECT_EQ(NumberFormat::FormatFloatRoundTrip(0.1f, Invariant()), "0.1");
  EXPECT_EQ(NumberFormat::FormatFloatRoundTrip(1.0f / 3.0f, Invariant()), "0.333333343");
  EXPECT_EQ(NumberFormat::FormatFloatRoundTrip(16777215.0f, Invariant()), "16777215");
  EXPECT_EQ(NumberFormat::FormatFloatRoundTrip(-0.0f, Invariant()), "-0");
  EXPECT_EQ(NumberFormat::FormatDoubleRoundTrip(0.1, Invariant()), "0.1");
  EXPECT_EQ(NumberFormat::FormatDoubleRoundTrip(0.1 + 0.2, Invariant()), "0.30000000000000004");
}

TEST(NumberFormatTest, WholeNumberParsingTakesWhiteSpaceOneSignAndDigitsOnly) {
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  const Case cases[] = {
      {"7", 7},
      {" 7 ", 7},
      {"\t-12\n", -12},
      {"+5", 5},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"0.5", std::nullopt},
      {"1,000", std::nullopt},
      {"1e3", std::nullopt},
      {"- 5", std::nullopt},
      {"+-5", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"7 7", std::nullopt},
  };
  for (const Case& c : cases) {
    // The same outcome is required under both cultures, so neither one's decimal or group
    // separator counts as part of a whole number.
    EXPECT_EQ(NumberFormat::ParseInt32(c.text, Invariant()), c.expected) << "'" << c.text << "'";
    EXPECT_EQ(NumberFormat::ParseInt32(c.text, German()), c.expected) << "'" << c.text << "'";
  }
}

TEST(NumberFormatTest, WholeNumbersFixedDecimalsAndPadding) {
  EXPECT_EQ(NumberFormat::FormatInt(-5, Invariant()), "-5");
  EXPECT_EQ(NumberFormat::FormatInt(1234567, German()), "1234567");  // never grouped
  EXPECT_EQ(NumberFormat::FormatInt(std::numeric_limits<int64_t>::min(), Invariant()), "-9223372036854775808");
  EXPECT_EQ(NumberFormat::FormatInt(5, 2, Invariant()), "05");
  EXPECT_EQ(NumberFormat::FormatInt(123, 2, Invariant()), "123");
  EXPECT_EQ(NumberFormat::FormatInt(-5, 2, Invariant()), "-05");

  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case fixed[] = {
      {12.345678, 2, "12.35"},
      {1.005, 2, "1.00"},    // the double just below 1.005: rounding sees the exact value
      {0.125, 2, "0.13"},    // an exact half goes away from zero
      {-0.125, 2, "-0.13"},
      {2.5, 0, "3"},
      {-0.001, 2, "0.00"},   // rounds to zero: no sign
      {0.0, 2, "0.00"},
      {7.0, 2, "7.00"},
      {1e20, 2, "100000000000000000000.00"},
      {0.000123, 5, "0.00012"},
  };
  // FormatFixed sends exact halves away from zero, unlike RoundHalfToEven, so one can't replace
  // the other: 2.5 gives 3 here and 2 there.
  for (const Case& c : fixed) EXPECT_EQ(NumberFormat::FormatFixed(c.value, c.decimals, Invariant()), c.text);
  EXPECT_EQ(NumberFormat::FormatFixed(1234.5678, 2, German()), "1234,57");
}

TEST(NumberFormatTest, RoundHalfToEvenSendsExactHalvesToTheEvenNeighbour) {
  const std::pair<double, double> cases[] = {{0.5, 0},   {1.5, 2},  {2.5, 2},       {3.5, 4},       {-0.5, -0.0},
                                             {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {1e16 + 2, 1e16 + 2}};
  for (auto [in, out] : cases) {
    EXPECT_EQ(NumberFormat::RoundHalfToEven(in), out) << in;
    EXPECT_EQ(NumberFormat::RoundHalfToEven(static_cast<float>(in)), static_cast<float>(out)) << in;
  }
}

// Sources rank in the order of the arguments, and an empty string counts as not set. An explicit C
// ends the search, so "C.UTF-8" in LC_ALL beats the Russian language list that ranks below it.
TEST(CultureTest, TheSystemsLocaleSettingsChooseTheCulture) {
  struct Case {
    const char* lcAll;
    const char* lcNumeric;
    std::vector<std::string> preferred;
    const char* lang;
    const char* culture;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "en_US.UTF-8", {"ko_KR"}, "ru_RU.UTF-8", "de-DE"},  // LC_ALL decides alone
      {"", "ru_RU.UTF-8", {"ko_KR"}, "en_US.UTF-8", "ru-RU"},
      {"C.UTF-8", "", {"ru_RU"}, "ru_RU.UTF-8", ""},  // an explicit C is the invariant culture
      {"", "", {"ko_KR", "en_US"}, "ru_RU.UTF-8", "ko-KR"},  // the phone's first language
      {"", "", {"xx_YY", "de_AT", "fr"}, "", "de-AT"},      // the first the table knows
      {"", "", {"pt"}, "", "pt-BR"},                         // a bare language: its main region
      {"", "", {"de_LU"}, "", "de-DE"},                      // an unknown region likewise
      {"", "", {"xx"}, "fr_FR.UTF-8@euro", "fr-FR"},        // nothing known there: LANG
      {"", "", {}, "C.UTF-8", ""},
      {"", "", {}, "", ""},
  };
  for (const Case& c : cases) {
    const Culture* found = Culture::FromSystem(c.lcAll, c.lcNumeric, c.preferred, c.lang);
    EXPECT_EQ(found ? found->name : std::string(), c.culture) << c.lcAll << "|" << c.lcNumeric << "|" << c.lang;
  }
}

// The whole way through SDL, whose hint SDL_PREFERRED_LOCALES stands in for a phone's
// language list.
class CultureEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANG", "LANGUAGE", "SDL_PREFERRED_LOCALES"}) {
      const char* old = std::getenv(v);
      // The value is copied since a later setenv or unsetenv may invalidate the pointer from
      // getenv. A missing variable is kept as an empty optional, distinct from one set to an empty
      // string.
      saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved) {
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
    // Comes after the variables are back, so that a culture worked out from the test's settings
    // can't outlast them.
    Culture::ResetCurrent();
  }
  // A null value removes the variable. The reset belongs to each change, so that the next look at
  // the current culture follows the new setting.
  static void Env(const char* name, const char* value) {
    value ? setenv(name, value, 1) : unsetenv(name);
    Culture::ResetCurrent();
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

// Each of the first three steps adds a source that ranks above those already set: LANG, then the
// language list, then LC_NUMERIC. The earlier ones stay set, so the answers also show that they
// are overruled.
TEST_F(CultureEnvTest, CurrentCultureComesFromThePreferredLanguagesThenTheEnvironment) {
  Env("LANG", "ru_RU.UTF-8");
  EXPECT_EQ(Culture::Current().name, "ru-RU");
  Env("SDL_PREFERRED_LOCALES", "xx_YY,ko_KR,en_US");
  EXPECT_EQ(Culture::Current().name, "ko-KR");
  Env("LC_NUMERIC", "de_DE.UTF-8");
  EXPECT_EQ(Culture::Current().name, "de-DE");
  EXPECT_EQ(NumberFormat::FormatFloat(0.5f), "0,5");
  EXPECT_TRUE(Culture::SetCurrentByName("en_US"));
  EXPECT_EQ(NumberFormat::FormatFloat(0.5f), "0.5");
  EXPECT_FALSE(Culture::SetCurrentByName("xx_YY"));
  EXPECT_EQ(Culture::Current().name, "en-US");
  // Env also drops the culture chosen by name; with these variables gone and the rest cleared by
  // SetUp, the invariant culture is left, whose name is empty.
  Env("LC_NUMERIC", nullptr);
  Env("SDL_PREFERRED_LOCALES", nullptr);
  Env("LANG", nullptr);
  EXPECT_EQ(Culture::Current().name, "");
}

TEST(CultureTest, GeneralDateTimeIsShortDateThenLongTime) {
  std::tm afternoon{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 5 June 2009. Single-digit parts show
  // which cultures pad with zeros, and the differing day and month numbers show their order.
  afternoon.tm_year = 2009 - 1900;
  afternoon.tm_mon = 5;
  afternoon.tm_mday = 5;
  afternoon.tm_hour = 13;
  afternoon.tm_min = 4;
  afternoon.tm_sec = 3;
  std::tm midnight = afternoon;
  midnight.tm_hour = 0;
  EXPECT_EQ(Culture::Invariant().FormatGeneralDateTime(afternoon), "06/05/2009 13:04:03");
  EXPECT_EQ(Culture::Find("en_US")->FormatGeneralDateTime(afternoon), "6/5/2009 1:04:03 PM");
  EXPECT_EQ(Culture::Find("en_US")->FormatGeneralDateTime(midnight), "6/5/2009 12:04:03 AM");
  EXPECT_EQ(Culture::Find("ru_RU")->FormatGeneralDateTime(afternoon), "05.06.2009 13:04:03");
  EXPECT_EQ(Culture::Find("ru_RU")->FormatGeneralDateTime(midnight), "05.06.2009 0:04:03");
  EXPECT_EQ(Culture::Find("de_DE")->FormatGeneralDateTime(midnight), "05.06.2009 00:04:03");
}

}  // namespace
}  // namespace zelv
