#pragma once
// Decimal floating-point text to a number, answering as std::from_chars does with
// chars_format::general: an optional '-', digits with an optional point and exponent,
// or "inf", "infinity", "nan", "nan(chars)" in any case; no blanks, no '+', no
// hexadecimal. The longest such prefix is read; a result too large or too small for
// the type (it would round to infinity or to zero) is result_out_of_range and leaves
// `value` as it was, as does text that holds no number (invalid_argument).
//
// A C++ library without the floating-point from_chars (libc++ before LLVM 20, which
// the Android NDK ships) gets a reader over the C library's correctly rounded strtod
// in its place. Every read of a floating-point number goes through here.
#include <charconv>

namespace zelv {

class FloatChars {
 public:
  static std::from_chars_result Parse(const char* first, const char* last, double& value);
  static std::from_chars_result Parse(const char* first, const char* last, float& value);

  // The stand-in over strtod, built on every platform so that the desktop's tests hold
  // it to std::from_chars.
  static std::from_chars_result ParseWithCLibrary(const char* first, const char* last, double& value);
  static std::from_chars_result ParseWithCLibrary(const char* first, const char* last, float& value);
};

}  // namespace zelv
