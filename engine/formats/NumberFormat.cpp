/*
 * Turns numbers into text and text back into numbers, using the signs, separators and symbols of
 * the given Culture. To format a real, ExactDecimal expands it to its full decimal digits,
 * RoundToDigits cuts them, and General or FormatFixed lays them out. To parse one, ParseReal tries
 * the quick ParseSimple, then ScanFloat, which rewrites the text in a culture-neutral form for
 * FloatChars::Parse. The round-trip methods join both halves: they format, parse their own text in
 * the same culture, and use more digits if the value changed.
 */
#include "engine/formats/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/formats/FloatChars.h"

namespace zelv {

namespace {

// The exact decimal value of a binary number: significant digits without
// leading or trailing zeros, value = 0.d1d2d3... x 10^(pointPos).
struct Decimal {
  bool negative = false;
  std::string digits;  // empty for zero
  // Zero or negative for values below 0.1 to 1: 0.5 has pointPos 0, 0.0625 has digits "625" and
  // pointPos -1.
  int pointPos = 0;    // digits before the decimal point
};

// Prints v in scientific form with more digits than it can need, so nothing is rounded here, then
// takes that text apart. 1234.5 prints as 1.2345000...e+03 and gives digits "12345" and pointPos
// 4. v must be finite, since the code relies on finding an 'e'; the callers deal with infinity and
// NaN first.
Decimal ExactDecimal(double v, bool fromFloat) {
  Decimal d;
  d.negative = std::signbit(v);
  v = std::fabs(v);
  if (v == 0) return d;
  // A float widened to double needs at most 112 significant digits to be
  // written exactly, a double at most 767.
  char buf[800];
  const int precision = fromFloat ? 120 : 770;
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  auto e = s.find('e');
  int exp10 = 0;
  // to_chars writes a '+' before a positive exponent, but from_chars does not accept one, so it is
  // stepped over. A '-' is left in place for from_chars to read.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp10);
  d.digits.reserve(e);
  d.digits.push_back(s[0]);
  if (e > 2) d.digits.append(s.substr(2, e - 2));
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  d.pointPos = exp10 + 1;
  return d;
}

// Keeps `keep` leading digits, halves away from zero (the exact value is
// known, so a dropped first digit of 5 or more always means "round up").
void RoundToDigits(Decimal& d, int keep) {
  // The first digit lies more than one place past the last one kept, so it cannot round up. 0.0004
  // to two decimals has pointPos -3, which makes keep -1 and the result zero.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  if (static_cast<int>(d.digits.size()) <= keep) return;
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    // The carry runs left through the nines. 9.996 to three digits keeps "999", which turns into
    // "000"; the '1' put in front and the larger pointPos then make it 10, with the spare zeros
    // stripped at the end.
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    // Also reached when keep is 0 and no digit is left to raise. 0.0078125 to two decimals drops
    // its 7, becomes a lone "1" with pointPos -1, and so reads 0.01.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.pointPos++;
    } else {
      d.digits[static_cast<size_t>(i)]++;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// NaN has to be tested first: it compares false with everything and would otherwise be written as
// negative infinity.
std::string NonFinite(double v, const Culture& c) {
  if (std::isnan(v)) return c.nanSymbol;
  return v > 0 ? c.positiveInfinitySymbol : c.negativeInfinitySymbol;
}

// Rounds to `precision` significant digits, then picks plain or exponent form. Either zero gives
// "0" without a sign, which is why the round-trip methods write negative zero themselves.
std::string General(double v, int precision, bool fromFloat, const Culture& c) {
  if (!std::isfinite(v)) return NonFinite(v, c);
  Decimal d = ExactDecimal(v, fromFloat);
  RoundToDigits(d, precision);
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? c.negativeSign : std::string();
  // Taken after rounding, because a carry can change the form: 9999999.6 at precision 7 rounds up
  // to 10000000, its exponent becomes 7, and the text is "1E+07".
  const int exp10 = d.pointPos - 1;
  if (exp10 >= -4 && exp10 < precision) {
    if (d.pointPos <= 0) {
      // Zeros between the separator and the first digit: 0.0625 has pointPos -1, so one zero goes
      // before "625".
      out += "0" + c.decimalSeparator + std::string(static_cast<size_t>(-d.pointPos), '0') + d.digits;
    } else if (d.pointPos >= static_cast<int>(d.digits.size())) {
      // Puts back the trailing zeros that were stripped: 1500 is held as "15" with pointPos 4 and
      // gets two.
      out += d.digits + std::string(static_cast<size_t>(d.pointPos) - d.digits.size(), '0');
    } else {
      out += d.digits.substr(0, static_cast<size_t>(d.pointPos)) + c.decimalSeparator +
             d.digits.substr(static_cast<size_t>(d.pointPos));
    }
    return out;
  }
  out += d.digits.substr(0, 1);
  if (d.digits.size() > 1) out += c.decimalSeparator + d.digits.substr(1);
  out += "E";
  out += exp10 < 0 ? c.negativeSign : c.positiveSign;
  std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
  // The exponent has at least two digits: 5 is written "05", while 100 stays as it is.
  if (e.size() < 2) e.insert(e.begin(), '0');
  return out + e;
}

bool IsWhite(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

// Removes `what` from the front of s if it is there. An empty `what` must count as no match:
// ScanFloat loops for as long as a separator is eaten, and a culture with an empty one would keep
// it there forever.
bool Eat(std::string_view& s, std::string_view what) {
  if (what.empty() || s.substr(0, what.size()) != what) return false;
  s.remove_prefix(what.size());
  return true;
}

// Folds ASCII letters only; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Reads [sign] digits-with-groups [decimal digits] [e [sign] digits] into a
// plain "-ddd.dddE-dd" text for from_chars. Returns false on anything else.
struct Scanned {
  std::string plain;
  // Kept apart from `plain` because ParseReal builds signed zeros from it without parsing the
  // text.
  bool negative = false;
  bool nonZero = false;
  // Set only when nonZero is true. ParseReal needs it once the parse reports a value out of range.
  long long magnitude = 0;  // decimal exponent of the first non-zero digit
  enum class Special { None, NaN, PosInf, NegInf } special = Special::None;
};

// The special symbols are compared before a sign is eaten, since the negative infinity symbol may
// itself begin with the sign. After that the whole text must be used up; whatever is left over
// makes it false.
bool ScanFloat(std::string_view text, const Culture& c, Scanned& out) {
  std::string_view s = Trim(text);
  if (EqualsIgnoreCase(s, c.nanSymbol)) return out.special = Scanned::Special::NaN, true;
  if (EqualsIgnoreCase(s, c.positiveInfinitySymbol) ||
      (s.substr(0, c.positiveSign.size()) == c.positiveSign &&
       EqualsIgnoreCase(s.substr(c.positiveSign.size()), c.positiveInfinitySymbol)))
    return out.special = Scanned::Special::PosInf, true;
  if (EqualsIgnoreCase(s, c.negativeInfinitySymbol) ||
      (s.substr(0, c.negativeSign.size()) == c.negativeSign &&
       EqualsIgnoreCase(s.substr(c.negativeSign.size()), c.positiveInfinitySymbol)))
    return out.special = Scanned::Special::NegInf, true;

  if (Eat(s, c.negativeSign)) out.negative = true;
  else Eat(s, c.positiveSign);
  if (out.negative) out.plain.push_back('-');

  // A no-break space as group separator: an ordinary space is taken too,
  // since that is what people type.
  const bool spaceGroups = c.groupSeparator == "\u00A0" || c.groupSeparator == "\u202F";
  int digits = 0;
  bool inFraction = false;
  std::string mantissa;
  while (!s.empty()) {
    char ch = s.front();
    if (ch >= '0' && ch <= '9') {
      mantissa.push_back(ch);
      digits++;
      s.remove_prefix(1);
      continue;
    }
    // The decimal separator is tried before the group separator, and both are refused once the
    // fraction has begun. With "," as decimal and "." as group separator, "1.234,5" becomes
    // "1234.5". The position of groups is not checked, so "1.2" gives 12 there.
    if (!inFraction && Eat(s, c.decimalSeparator)) {
      inFraction = true;
      mantissa.push_back('.');
      continue;
    }
    if (!inFraction && digits > 0 && (Eat(s, c.groupSeparator) || (spaceGroups && Eat(s, " ")))) continue;
    break;
  }
  if (digits == 0) return false;
  out.plain += mantissa;
  // Exponent; an "e" without digits is not an exponent and so is left over.
  long long exponent = 0;
  if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
    std::string_view rest = s.substr(1);
    bool expNegative = false;
    if (Eat(rest, c.negativeSign)) expNegative = true;
    else Eat(rest, c.positiveSign);
    if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
      while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
        // Stops growing after six digits, so a very long exponent cannot overflow. The remaining
        // digits are still consumed, and the capped value is far outside the range of a double
        // anyway.
        if (exponent < 100000) exponent = exponent * 10 + (rest.front() - '0');
        rest.remove_prefix(1);
      }
      if (expNegative) exponent = -exponent;
      out.plain += "e" + std::to_string(exponent);
      s = rest;
    }
  }
  if (!s.empty()) return false;
  out.nonZero = mantissa.find_first_of("123456789") != std::string::npos;
  if (out.nonZero) {
    // Decimal exponent of the first non-zero digit, to tell underflow from overflow.
    size_t dot = mantissa.find('.');
    if (dot == std::string::npos) dot = mantissa.size();
    std::string_view whole = std::string_view(mantissa).substr(0, dot);
    size_t lead = whole.find_first_not_of('0');
    long long mag;
    if (lead != std::string_view::npos) {
      // "1234.5" has four whole digits from its first non-zero one, so mag is 3.
      mag = static_cast<long long>(whole.size() - lead) - 1;
    } else {
      std::string_view frac = std::string_view(mantissa).substr(dot + 1);  // holds the non-zero digit
      // "0.001" has two zeros before its first non-zero fraction digit, so mag is -3.
      mag = -static_cast<long long>(frac.find_first_not_of('0')) - 1;
    }
    out.magnitude = mag + exponent;
  }
  return true;
}

// The texts the stores write themselves ("0.5", "-12,25", "60"): digits with
// at most one decimal separator of one byte and a leading minus. Handled
// without building a normalised copy, since settings are read every frame.
template <typename T>
bool ParseSimple(std::string_view text, const Culture& c, T& value) {
  // The buffer holds 32 characters, and the loop below knows only a one-byte separator and '-'.
  // Other texts and cultures go the long way through ScanFloat.
  if (text.empty() || text.size() > 32 || c.decimalSeparator.size() != 1 || c.negativeSign != "-") return false;
  char buf[32];
  const char sep = c.decimalSeparator[0];
  bool seenSeparator = false;
  size_t digits = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      digits++;
    } else if (ch == sep && !seenSeparator) {
      seenSeparator = true;
      ch = '.';
    } else if (!(ch == '-' && i == 0)) {
      return false;
    }
    buf[i] = ch;
  }
  if (digits == 0) return false;
  // False here does not mean the text is bad. A value out of range also ends up here, and
  // ParseReal scans it again to tell zero from no value.
  auto r = FloatChars::Parse(buf, buf + text.size(), value);
  return r.ec == std::errc() && r.ptr == buf + text.size();
}

template <typename T>
std::optional<T> ParseReal(std::string_view text, const Culture& c) {
  if (T quick; ParseSimple(text, c, quick)) return quick;
  Scanned sc;
  if (!ScanFloat(text, c, sc)) return std::nullopt;
  switch (sc.special) {
    case Scanned::Special::NaN: return std::numeric_limits<T>::quiet_NaN();
    case Scanned::Special::PosInf: return std::numeric_limits<T>::infinity();
    case Scanned::Special::NegInf: return -std::numeric_limits<T>::infinity();
    case Scanned::Special::None: break;
  }
  // Zero is answered directly, so that "0e999" or "-0" keeps its value and sign whatever the
  // exponent says.
  if (!sc.nonZero) return sc.negative ? -T(0) : T(0);
  T value{};
  const char* first = sc.plain.data();
  const char* last = first + sc.plain.size();
  auto r = FloatChars::Parse(first, last, value);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large to hold is no value.
    if (sc.magnitude < 0) return sc.negative ? -T(0) : T(0);
    return std::nullopt;
  }
  if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
  return value;
}

}  // namespace

std::string NumberFormat::FormatInt(int64_t value, const Culture& c) { return FormatInt(value, 1, c); }

std::string NumberFormat::FormatInt(int64_t value, int minDigits, const Culture& c) {
  // Negated as unsigned, because the lowest int64_t has no positive counterpart and negating it as
  // signed would overflow.
  uint64_t magnitude = value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  // The sign is not counted: -5 with minDigits 2 gives "-05".
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return value < 0 ? c.negativeSign + digits : digits;
}

std::string NumberFormat::FormatGeneral(double value, int precision, const Culture& c) {
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  return General(value, precision, false, c);
}

std::string NumberFormat::FormatFloat(float value, const Culture& c) {
  return General(static_cast<double>(value), 7, true, c);
}

// Reads its own text back to see whether 7 digits are enough. 16777216 becomes "1.677722E+07",
// which reads as 16777220, so 9 digits are used and give "16777216".
std::string NumberFormat::FormatFloatRoundTrip(float value, const Culture& c) {
  if (value == 0 && std::signbit(value)) return c.negativeSign + "0";
  std::string text = General(static_cast<double>(value), 7, true, c);
  if (!std::isfinite(value)) return text;
  auto back = ParseFloat(text, c);
  if (back && *back == value) return text;
  return General(static_cast<double>(value), 9, true, c);
}

// Works as for floats, with 15 and 17 digits: the sum 0.1 + 0.2 first gives "0.3", which is a
// different double, and so becomes "0.30000000000000004".
std::string NumberFormat::FormatDoubleRoundTrip(double value, const Culture& c) {
  if (value == 0 && std::signbit(value)) return c.negativeSign + "0";
  std::string text = General(value, 15, false, c);
  if (!std::isfinite(value)) return text;
  auto back = ParseDouble(text, c);
  if (back && *back == value) return text;
  return General(value, 17, false, c);
}

std::string NumberFormat::FormatFixed(double value, int decimals, const Culture& c) {
  if (!std::isfinite(value)) return NonFinite(value, c);
  if (decimals < 0) decimals = 0;
  Decimal d = ExactDecimal(value, false);
  // The digits to keep are those before the point plus the decimals. 0.125 to two decimals keeps
  // "12", drops a 5 and gives 0.13. 1.005 is stored slightly below that value, so it gives 1.00.
  if (!d.digits.empty()) RoundToDigits(d, d.pointPos + decimals);
  std::string whole, frac;
  if (d.digits.empty()) {
    whole = "0";
  } else if (d.pointPos <= 0) {
    whole = "0";
    frac = std::string(static_cast<size_t>(-d.pointPos), '0') + d.digits;
  } else if (d.pointPos >= static_cast<int>(d.digits.size())) {
    whole = d.digits + std::string(static_cast<size_t>(d.pointPos) - d.digits.size(), '0');
  } else {
    whole = d.digits.substr(0, static_cast<size_t>(d.pointPos));
    frac = d.digits.substr(static_cast<size_t>(d.pointPos));
  }
  // Only pads: after rounding, the fraction is never longer than `decimals`.
  frac.resize(static_cast<size_t>(decimals), '0');
  // A value that rounds to zero is written without a sign.
  std::string out = (d.negative && !d.digits.empty()) ? c.negativeSign : std::string();
  out += whole;
  if (decimals > 0) out += c.decimalSeparator + frac;
  return out;
}

std::optional<int32_t> NumberFormat::ParseInt32(std::string_view text, const Culture& c) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (Eat(s, c.negativeSign)) negative = true;
  else Eat(s, c.positiveSign);
  if (s.empty()) return std::nullopt;
  int64_t value = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
    // Allows one more than the largest int32_t, because -2147483648 is built as a positive number
    // first; the check after the sign is applied refuses +2147483648. Stopping here also keeps
    // `value` from overflowing on long input.
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<float> NumberFormat::ParseFloat(std::string_view text, const Culture& c) { return ParseReal<float>(text, c); }

std::optional<double> NumberFormat::ParseDouble(std::string_view text, const Culture& c) {
  return ParseReal<double>(text, c);
}

// floor goes toward negative infinity, so diff is never negative and one rule serves both signs.
// 2.5 gives 2 and 3.5 gives 4; -2.5 has down -3, which is odd, and gives -2.
double NumberFormat::RoundHalfToEven(double value) {
  if (!std::isfinite(value)) return value;
  double down = std::floor(value);
  double diff = value - down;
  if (diff > 0.5) return down + 1;
  if (diff < 0.5) return down;
  return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

float NumberFormat::RoundHalfToEven(float value) {
  if (!std::isfinite(value)) return value;
  float down = std::floor(value);
  float diff = value - down;
  if (diff > 0.5f) return down + 1;
  if (diff < 0.5f) return down;
  return std::fmod(down, 2.0f) == 0 ? down : down + 1;
}

}  // namespace zelv
