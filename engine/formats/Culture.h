#pragma once
// Cultures: the conventions for writing numbers and dates that a player's
// system uses (decimal comma or point, group separator, date order).
//
// Stored files keep numbers in the culture the process runs under, so the
// same family of conventions is needed wherever text meets numbers. The
// table is our own: the machine may have no locale data installed at all,
// and the C library's locale must not change how anything else prints.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace zelv {

struct Culture {
  std::string name;              // "de-DE", "" for the invariant culture
  std::string decimalSeparator;  // "," or "."
  std::string groupSeparator;    // "." "," or a no-break space
  std::string negativeSign = "-";
  std::string positiveSign = "+";
  std::string nanSymbol = "NaN";
  std::string positiveInfinitySymbol = "Infinity";
  std::string negativeInfinitySymbol = "-Infinity";
  // Date and time patterns: d dd M MM yy yyyy h hh H HH m mm s ss tt, other
  // characters are copied; text in single quotes is copied without the quotes.
  std::string shortDatePattern;
  std::string longTimePattern;
  std::string amDesignator;
  std::string pmDesignator;

  // The culture-neutral conventions (decimal point, month/day/year).
  static const Culture& Invariant();

  // The culture of the process, taken on first use from the system (FromSystem);
  // nothing known gives the invariant culture.
  static const Culture& Current();
  // The culture a system's locale settings choose: LC_ALL, else LC_NUMERIC, when set
  // (a C, POSIX or unknown name there gives nullptr: the invariant culture); else the
  // first of the preferred languages ("ru_RU", "de") the table knows; else LANG.
  static const Culture* FromSystem(const std::string& lcAll, const std::string& lcNumeric,
                                   const std::vector<std::string>& preferred, const std::string& lang);
  // Replaces the current culture (tests, or a launcher that knows better).
  static void SetCurrent(const Culture& culture);
  // Looks the name up ("ru_RU.UTF-8", "ru-RU" or "ru"); false if unknown,
  // in which case the current culture is left as it was.
  static bool SetCurrentByName(std::string_view localeName);
  // Forgets any replacement: the next Current() asks the system again.
  static void ResetCurrent();

  // The culture for a POSIX locale name or a culture name; nullptr if the
  // table does not know it. A bare language ("de") gives its main region.
  static const Culture* Find(std::string_view localeName);

  // The general date-and-time form: short date, a space, long time.
  std::string FormatGeneralDateTime(const std::tm& time) const;
  std::string FormatDateTime(const std::tm& time, std::string_view pattern) const;
};

}  // namespace zelv
