/*
 * Supplies the number separators and the date and time patterns of a locale, and writes dates by
 * them. Current answers with the culture set through SetCurrent or SetCurrentByName if there is
 * one; otherwise it asks the system through FromSystem, keeps the answer and falls back to
 * Invariant. Names are matched by Find against a fixed table. The chosen and the detected culture
 * are process-wide and have no lock, and Current returns a reference into them, so a reference
 * must not be kept across SetCurrent or ResetCurrent.
 */
#include "engine/formats/Culture.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "engine/platform/Application.h"

namespace zelv {

namespace {

// Group separators that do not allow a line break inside a number. In UTF-8 they take two and
// three bytes, so a group separator cannot be handled as a single char.
const std::string kNbsp = "\u00A0";
const std::string kNarrowNbsp = "\u202F";

// The designators may stay empty for cultures whose time pattern has no 't', the one letter that
// writes them.
Culture Make(const char* name, const char* dec, const std::string& group, const char* date, const char* time,
             const char* am = "", const char* pm = "") {
  Culture c;
  c.name = name;
  c.decimalSeparator = dec;
  c.groupSeparator = group;
  c.shortDatePattern = date;
  c.longTimePattern = time;
  c.amDesignator = am;
  c.pmDesignator = pm;
  return c;
}

const std::array<Culture, 20>& Table() {
  // Ordered so that the first entry of a language is its main region.
  static const std::array<Culture, 20> table = {
      Make("en-US", ".", ",", "M/d/yyyy", "h:mm:ss tt", "AM", "PM"),
      Make("en-GB", ".", ",", "dd/MM/yyyy", "HH:mm:ss", "am", "pm"),
      Make("ru-RU", ",", kNbsp, "dd.MM.yyyy", "H:mm:ss"),
      Make("uk-UA", ",", kNbsp, "dd.MM.yyyy", "H:mm:ss"),
      Make("be-BY", ",", kNbsp, "dd.MM.yyyy", "H:mm:ss"),
      Make("kk-KZ", ",", kNbsp, "dd.MM.yyyy", "H:mm:ss"),
      Make("de-DE", ",", ".", "dd.MM.yyyy", "HH:mm:ss"),
      Make("de-AT", ",", kNbsp, "dd.MM.yyyy", "HH:mm:ss"),
      Make("de-CH", ".", "\u2019", "dd.MM.yyyy", "HH:mm:ss"),
      Make("fr-FR", ",", kNarrowNbsp, "dd/MM/yyyy", "HH:mm:ss"),
      Make("es-ES", ",", ".", "dd/MM/yyyy", "H:mm:ss"),
      Make("it-IT", ",", ".", "dd/MM/yyyy", "HH:mm:ss"),
      Make("pt-BR", ",", ".", "dd/MM/yyyy", "HH:mm:ss"),
      Make("pl-PL", ",", kNbsp, "dd.MM.yyyy", "HH:mm:ss"),
      Make("cs-CZ", ",", kNbsp, "dd.MM.yyyy", "H:mm:ss"),
      Make("nl-NL", ",", ".", "dd-MM-yyyy", "HH:mm:ss"),
      Make("tr-TR", ",", ".", "d.MM.yyyy", "HH:mm:ss"),
      Make("zh-CN", ".", ",", "yyyy/M/d", "HH:mm:ss"),
      Make("ja-JP", ".", ",", "yyyy/MM/dd", "H:mm:ss"),
      Make("ko-KR", ".", ",", "yyyy. M. d.", "tt h:mm:ss", "오전", "오후"),
  };
  return table;
}

// The culture set by the program; while it holds a value, Current does not look at the system.
std::optional<Culture>& Override() {
  static std::optional<Culture> c;
  return c;
}

// What Current found on the system, kept so that the variables and the language list are not read
// again on each call.
std::optional<Culture>& FromEnvironment() {
  static std::optional<Culture> c;
  return c;
}

// An unset variable and an empty one give the same result, and FromSystem passes over both.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

// LC_ALL and LC_NUMERIC are how a desktop user sets the number conventions apart from
// the language, and SDL does not read them, so either one, when set, decides alone.
// Then the player's preferred languages as SDL reports them (a phone's language list),
// the first one the table knows; then LANG, for a platform where SDL says nothing.
const Culture* Culture::FromSystem(const std::string& lcAll, const std::string& lcNumeric,
                                   const std::vector<std::string>& preferred, const std::string& lang) {
  // A set variable ends the search even when Find does not know its name: with LC_ALL "C" the
  // result is null, and Current uses Invariant whatever the preferred languages are.
  if (!lcAll.empty()) return Find(lcAll);
  if (!lcNumeric.empty()) return Find(lcNumeric);
  for (const std::string& name : preferred) {
    if (const Culture* c = Find(name)) return c;
  }
  return Find(lang);
}

namespace {

// The cast matters: std::tolower is undefined for a negative value, which a plain char of a
// non-ASCII name can have.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// Fills up but never cuts: Pad(5, 2) gives "05", Pad(2025, 2) gives "2025".
std::string Pad(int value, int width) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

const Culture& Culture::Invariant() {
  static const Culture c = Make("", ".", ",", "MM/dd/yyyy", "HH:mm:ss", "AM", "PM");
  return c;
}

// An exact region wins, else the language's first table entry: "de_AT" gives de-AT, while "de" and
// "de_LU" give de-DE. Null means an unknown language or no real locale ("C", "POSIX", empty). The
// result points into the static table and stays valid for the whole run.
const Culture* Culture::Find(std::string_view localeName) {
  // "de_DE.UTF-8@euro" -> language "de", region "de".
  std::string_view n = localeName;
  if (auto cut = n.find_first_of(".@"); cut != std::string_view::npos) n = n.substr(0, cut);
  std::string lang, region;
  auto sep = n.find_first_of("_-");
  lang = Lower(n.substr(0, sep));
  if (sep != std::string_view::npos) region = Lower(n.substr(sep + 1));
  if (lang.empty() || lang == "c" || lang == "posix") return nullptr;
  const Culture* firstOfLanguage = nullptr;
  for (const Culture& c : Table()) {
    std::string cname = Lower(c.name);
    std::string clang = cname.substr(0, cname.find('-'));
    std::string cregion = cname.substr(cname.find('-') + 1);
    // The first entry of the language is noted before the region is compared, so it is ready as
    // the fallback when the loop ends without an exact match.
    if (clang != lang) continue;
    if (!firstOfLanguage) firstOfLanguage = &c;
    if (cregion == region) return &c;
  }
  return firstOfLanguage;
}

const Culture& Culture::Current() {
  if (Override()) return *Override();
  auto& env = FromEnvironment();
  if (!env) {
    const Culture* found =
        FromSystem(Env("LC_ALL"), Env("LC_NUMERIC"), SystemInfo::preferredLocales(), Env("LANG"));
    // Invariant is stored as well, so a system without a known locale is not searched again on
    // each call.
    env = found ? *found : Invariant();
  }
  return *env;
}

void Culture::SetCurrent(const Culture& culture) { Override() = culture; }

bool Culture::SetCurrentByName(std::string_view localeName) {
  std::string lower = Lower(localeName);
  // These names need a test of their own, because Find answers null for them just as for an
  // unknown language. The "c." prefix covers forms such as "C.UTF-8".
  if (lower.empty() || lower == "c" || lower.rfind("c.", 0) == 0 || lower == "posix" || lower == "invariant") {
    SetCurrent(Invariant());
    return true;
  }
  const Culture* found = Find(localeName);
  // An unknown name leaves the current culture as it was.
  if (!found) return false;
  SetCurrent(*found);
  return true;
}

// Both are cleared, so the next Current reads the system afresh and sees variables changed since
// the last look.
void Culture::ResetCurrent() {
  Override().reset();
  FromEnvironment().reset();
}

// For 5 March 2025, 14:07:09, en-US gives "3/5/2025 2:07:09 PM" and de-DE "05.03.2025 14:07:09".
std::string Culture::FormatGeneralDateTime(const std::tm& time) const {
  return FormatDateTime(time, shortDatePattern) + " " + FormatDateTime(time, longTimePattern);
}

// Walks the pattern in runs of one repeated letter; the run's length sets the width, so day 5 is
// "5" for "d" and "05" for "dd".
std::string Culture::FormatDateTime(const std::tm& t, std::string_view p) const {
  std::string out;
  size_t i = 0;
  while (i < p.size()) {
    char ch = p[i];
    // Text in single quotes is copied as it stands, without the quotes. If the closing quote is
    // absent, the rest of the pattern is copied and the loop ends.
    if (ch == '\'') {
      size_t end = p.find('\'', i + 1);
      if (end == std::string_view::npos) end = p.size();
      out.append(p.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < p.size() && p[i + run] == ch) run++;
    // Midnight and noon both read 12 on a 12-hour clock: hours 0 and 12 give 12, hour 13 gives 1.
    int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    switch (ch) {
      case 'd': out += Pad(t.tm_mday, run >= 2 ? 2 : 1); break;
      case 'M': out += Pad(t.tm_mon + 1, run >= 2 ? 2 : 1); break;
      case 'y':
        // tm_year counts from 1900, so 2005 is stored as 105: "yyyy" writes "2005", "yy" writes
        // "05" and "y" writes "5".
        out += run >= 3 ? Pad(t.tm_year + 1900, static_cast<int>(run)) : Pad((t.tm_year + 1900) % 100, run == 2 ? 2 : 1);
        break;
      case 'H': out += Pad(t.tm_hour, run >= 2 ? 2 : 1); break;
      case 'h': out += Pad(hour12, run >= 2 ? 2 : 1); break;
      case 'm': out += Pad(t.tm_min, run >= 2 ? 2 : 1); break;
      case 's': out += Pad(t.tm_sec, run >= 2 ? 2 : 1); break;
      case 't': out += t.tm_hour < 12 ? amDesignator : pmDesignator; break;
      // Separators such as '.', '/', ':' and spaces end up here and are copied with their full
      // run.
      default: out.append(run, ch); break;
    }
    i += run;
  }
  return out;
}

}  // namespace zelv
