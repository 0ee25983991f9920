#include "engine/formats/FloatChars.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace zelv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether [p, last) starts with `word`, ignoring case.
bool StartsWithWord(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p) {
    if (p == last || Lower(*p) != *word) return false;
  }
  return true;
}

template <typename T>
T FromCLibrary(const std::string& text) {
  // The game never changes the C library's locale, and Android's has the decimal point
  // only, so strtod reads a point here.
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text.c_str(), nullptr);
  } else {
    return std::strtod(text.c_str(), nullptr);
  }
}

template <typename T>
std::from_chars_result ReadWithCLibrary(const char* first, const char* last, T& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (p == last) return {first, std::errc::invalid_argument};

  if (Lower(*p) == 'i' || Lower(*p) == 'n') {
    if (StartsWithWord(p, last, "infinity")) {
      value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
      return {p + 8, std::errc()};
    }
    if (StartsWithWord(p, last, "inf")) {
      value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
      return {p + 3, std::errc()};
    }
    if (StartsWithWord(p, last, "nan")) {
      p += 3;
      // "(chars)" belongs to the number only when it is closed.
      if (p != last && *p == '(') {
        const char* q = p + 1;
        while (q != last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
        if (q != last && *q == ')') p = q + 1;
      }
      value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
      return {p, std::errc()};
    }
    return {first, std::errc::invalid_argument};
  }

  bool digits = false, nonZero = false;
  for (; p != last && IsDigit(*p); ++p) {
    digits = true;
    nonZero = nonZero || *p != '0';
  }
  if (p != last && *p == '.') {
    ++p;
    for (; p != last && IsDigit(*p); ++p) {
      digits = true;
      nonZero = nonZero || *p != '0';
    }
  }
  if (!digits) return {first, std::errc::invalid_argument};
  // An exponent counts only with at least one digit after it.
  if (p != last && Lower(*p) == 'e') {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }

  const T result = FromCLibrary<T>(std::string(first, p));
  if (std::isinf(result) || (result == 0 && nonZero)) return {p, std::errc::result_out_of_range};
  value = result;
  return {p, std::errc()};
}

}  // namespace

std::from_chars_result FloatChars::ParseWithCLibrary(const char* first, const char* last, double& value) {
  return ReadWithCLibrary(first, last, value);
}

std::from_chars_result FloatChars::ParseWithCLibrary(const char* first, const char* last, float& value) {
  return ReadWithCLibrary(first, last, value);
}

// libstdc++ and MSVC announce the floating-point from_chars with the feature macro;
// libc++ announces it only once to_chars is complete too, so it takes the stand-in.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::from_chars_result FloatChars::Parse(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value, std::chars_format::general);
}

std::from_chars_result FloatChars::Parse(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value, std::chars_format::general);
}
#else
std::from_chars_result FloatChars::Parse(const char* first, const char* last, double& value) {
  return ReadWithCLibrary(first, last, value);
}

std::from_chars_result FloatChars::Parse(const char* first, const char* last, float& value) {
  return ReadWithCLibrary(first, last, value);
}
#endif

}  // namespace zelv
