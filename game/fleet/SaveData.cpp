/*
 * Turns a SaveData into XML text and back, and judges the names given to saves. Parse checks the
 * size, builds the document and reads each record through a Reader, which keeps the first fault it
 * meets; the first bad record ends the read with an error that carries its index. ToXml writes the
 * same elements and tests each text field with KeepableText, the rule Parse applies, so a text
 * that Parse would refuse is not written. SaveName works apart from this and shares only the check
 * for valid text.
 */
#include "game/fleet/SaveData.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/formats/Culture.h"
#include "engine/formats/FloatChars.h"
#include "engine/formats/NumberFormat.h"
#include "engine/formats/Utf8.h"
#include "engine/formats/Xml.h"
#include "engine/formats/XmlDocument.h"
#include "engine/formats/XmlWriter.h"

namespace zelv {

namespace {

// Just the four characters XML counts as white space; std::isspace would also take the vertical
// tab and the form feed.
bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's text and must not outlive it.
std::string_view TrimXml(std::string_view s) {
  while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

// std::from_chars accepts no leading plus, so one is removed first. The number must use up the
// whole trimmed text: " +12 " gives 12, while "12a", an empty text and 2147483648, one past the
// largest int32_t, give no value.
std::optional<int32_t> ParseInt(std::string_view text) {
  std::string_view s = TrimXml(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Takes the XML Schema spellings in lower case only, so "True" gives no value.
std::optional<bool> ParseBool(std::string_view text) {
  std::string_view s = TrimXml(text);
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  return std::nullopt;
}

// A text field a save can keep: UTF-8 with no control characters, not overlong. A
// control character would not survive the trip through the file unchanged (line
// breaks are normalised) or could not be written at all.
bool KeepableText(std::string_view s) {
  // The limit counts bytes, not letters: Cyrillic text, at two bytes a letter, reaches it with
  // half as many letters as Latin text.
  if (s.size() > SaveData::kMaxText || !Xml::IsValidText(s)) return false;
  for (char c : s) {
    // Where char is signed, the bytes of non-Latin letters are negative, and without the cast they
    // would count as control characters.
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Reads the fields of one record, remembering the first fault.
class Reader {
 public:
  explicit Reader(std::string where) : where_(std::move(where)) {}

  bool ok() const { return fault_.empty(); }
  const std::string& fault() const { return fault_; }

  // A missing element is no fault here or in the other readers: the field keeps the value it had.
  void Text(const XmlNode& parent, std::string_view name, std::string& out) {
    XmlNode n = parent.Child(name);
    if (!n) return;
    std::string v = n.InnerText();
    if (!KeepableText(v)) return Fail(std::string(name) + ": недопустимый текст");
    out = std::move(v);
  }
  // Tells an absent element, which leaves the optional as it was, from an empty one, which sets an
  // empty string. A bad text also leaves an empty string, but the fault makes Parse refuse the
  // record.
  void OptionalText(const XmlNode& parent, std::string_view name, std::optional<std::string>& out) {
    if (!parent.Child(name)) return;
    std::string v;
    Text(parent, name, v);
    out = std::move(v);
  }
  void Int(const XmlNode& parent, std::string_view name, int32_t& out) {
    XmlNode n = parent.Child(name);
    if (!n) return;
    std::optional<int32_t> v = ParseInt(n.InnerText());
    if (!v) return Fail(std::string(name) + ": не целое число '" + Shown(n.InnerText()) + "'");
    out = *v;
  }
  void Bool(const XmlNode& parent, std::string_view name, bool& out) {
    XmlNode n = parent.Child(name);
    if (!n) return;
    std::optional<bool> v = ParseBool(n.InnerText());
    if (!v) return Fail(std::string(name) + ": не логическое значение '" + Shown(n.InnerText()) + "'");
    out = *v;
  }
  // The prefix serves only the message, which then names the field as "position.x".
  void Float(const XmlNode& parent, std::string_view prefix, std::string_view name, float& out) {
    XmlNode n = parent.Child(name);
    if (!n) return;
    std::optional<float> v = SaveData::ParseFloat(n.InnerText());
    if (!v) return Fail(std::string(prefix) + "." + std::string(name) + ": не число '" + Shown(n.InnerText()) + "'");
    out = *v;
  }
  void Position(const XmlNode& parent, Vector3& out) {
    XmlNode n = parent.Child("position");
    if (!n) return;
    Float(n, "position", "x", out.x);
    Float(n, "position", "y", out.y);
    Float(n, "position", "z", out.z);
    // ParseFloat accepts INF and NaN, so this is where they are stopped. The ok() test avoids a
    // second check once a fault is known.
    if (ok() && !Finite(out)) Fail("position: координаты не конечны");
  }
  void Rotation(const XmlNode& parent, Quaternion& out) {
    XmlNode n = parent.Child("rotation");
    if (!n) return;
    Float(n, "rotation", "x", out.x);
    Float(n, "rotation", "y", out.y);
    Float(n, "rotation", "z", out.z);
    Float(n, "rotation", "w", out.w);
    if (ok() && !Finite(out)) Fail("rotation: поворот не конечен");
  }

  // Takes over another reader's fault as it stands.
  void Adopt(const Reader& other) {
    // The other fault already begins with its own place; passing it through Fail would put this
    // reader's place in front as well.
    if (fault_.empty()) fault_ = other.fault_;
  }

  void Fail(const std::string& what) {
    if (fault_.empty()) fault_ = where_ + ": " + what;
  }

 private:
  // A bad value as the log shows it: cut short, so a huge field does not flood the log.
  static std::string Shown(const std::string& v) {
    if (v.size() <= 40) return v;
    // Moves the cut back from UTF-8 continuation bytes so that no letter is split: if byte 40 is
    // the second half of a two-byte letter, the text is cut at 39.
    size_t cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(v[cut]) & 0xC0) == 0x80) --cut;
    return v.substr(0, cut) + "...";
  }

  std::string where_;
  std::string fault_;
};

// Returns false so that Parse can fill the error and leave in one statement. The record is -1 when
// the fault concerns the file as a whole.
bool Refuse(SaveReadError* error, SaveFault fault, int record, std::string message) {
  if (error) *error = {fault, record, std::move(message)};
  return false;
}

void WriteVector(XmlWriter::Element parent, const char* name, const Vector3& v) {
  XmlWriter::Element e = parent.Append(name);
  e.Append("x").SetText(SaveData::FormatFloat(v.x));
  e.Append("y").SetText(SaveData::FormatFloat(v.y));
  e.Append("z").SetText(SaveData::FormatFloat(v.z));
}

void WriteRotation(XmlWriter::Element parent, const Quaternion& q) {
  XmlWriter::Element e = parent.Append("rotation");
  e.Append("x").SetText(SaveData::FormatFloat(q.x));
  e.Append("y").SetText(SaveData::FormatFloat(q.y));
  e.Append("z").SetText(SaveData::FormatFloat(q.z));
  e.Append("w").SetText(SaveData::FormatFloat(q.w));
}

const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string SaveData::FormatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // The invariant culture keeps the decimal separator a point, whatever the system's language, as
  // ParseFloat expects.
  return NumberFormat::FormatFloatRoundTrip(value, Culture::Invariant());
}

std::optional<float> SaveData::ParseFloat(std::string_view text) {
  std::string_view s = TrimXml(text);
  if (s == "INF") return std::numeric_limits<float>::infinity();
  if (s == "-INF") return -std::numeric_limits<float>::infinity();
  if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // Digits only: "inf", "nan" and hexadecimal forms are not what the format writes.
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '-' || s.front() == '.')) {
    return std::nullopt;
  }
  // A minus needs a digit or a point behind it, which keeps "-inf" and "-nan" away from the
  // parser.
  if (s.front() == '-' && (s.size() < 2 || !(std::isdigit(static_cast<unsigned char>(s[1])) || s[1] == '.'))) {
    return std::nullopt;
  }
  float v = 0;
  auto [end, ec] = FloatChars::Parse(s.data(), s.data() + s.size(), v);
  if (ec == std::errc::result_out_of_range) return std::nullopt;
  // The parser must reach the end of the text, so "1.5abc" is refused and not read as 1.5.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// The result is usable only when this returns true: after a fault `out` may already hold the
// version and the records before the bad one. The error pointer may be null.
bool SaveData::Parse(std::string_view bytes, SaveData& out, SaveReadError* error) {
  out = SaveData{};
  // Tested before parsing, so an oversized file costs no document tree. The shift by 20 turns
  // bytes into megabytes for the message.
  if (bytes.size() > kMaxFileBytes) {
    return Refuse(error, SaveFault::TooLarge, -1,
                  "файл больше " + std::to_string(kMaxFileBytes >> 20) + " МБ");
  }
  XmlDocument doc;
  if (!doc.Parse(bytes)) {
    std::string where = doc.errorLine() > 0 ? " (строка " + std::to_string(doc.errorLine()) + ")" : "";
    return Refuse(error, SaveFault::Malformed, -1, "повреждённый XML" + where + ": " + doc.error());
  }
  XmlNode root = doc.root();
  if (!root || root.name() != "SaveData") {
    return Refuse(error, SaveFault::Malformed, -1, "корневой элемент не SaveData");
  }
  Reader top("SaveData");
  top.Int(root, "FileVersion", out.FileVersion);
  if (!top.ok()) return Refuse(error, SaveFault::BadRecord, -1, top.fault());

  const std::vector<XmlNode> records = root.Child("objects").Children("ObjectData");
  if (records.size() > kMaxObjects) {
    return Refuse(error, SaveFault::TooLarge, -1,
                  "записей о вагонах " + std::to_string(records.size()) + ", больше " + std::to_string(kMaxObjects));
  }
  out.objects.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const XmlNode& r = records[i];
    ObjectData o;
    std::string label = "запись " + std::to_string(i);
    // The name joins the label only if it is keepable, since the label ends up in messages. A bad
    // name is still reported, by the Text call below.
    if (XmlNode n = r.Child("tramName")) {
      const std::string name = n.InnerText();
      if (!name.empty() && KeepableText(name)) label += " (" + name + ")";
    }
    Reader read(label);
    read.Text(r, "tramName", o.tramName);
    read.Text(r, "prefabName", o.prefabName);
    read.Position(r, o.position);
    read.Rotation(r, o.rotation);
    read.OptionalText(r, "pathToCurrentRoute", o.pathToCurrentRoute);
    read.Text(r, "route", o.route);
    // Set before reading, so a record without these elements holds the word "null" and not an
    // empty string.
    o.head = o.tail = "null";
    read.Text(r, "head", o.head);
    read.Text(r, "tail", o.tail);
    read.Bool(r, "slave", o.slave);
    const std::vector<XmlNode> bogies = r.Child("bogies").Children("BogieData");
    if (bogies.size() > kMaxBogies) {
      read.Fail("тележек " + std::to_string(bogies.size()) + ", больше " + std::to_string(kMaxBogies));
    }
    // Stops at the first fault, including one set just above for too many bogies, so an overlong
    // list is not read at all.
    for (size_t k = 0; read.ok() && k < bogies.size(); ++k) {
      const XmlNode& b = bogies[k];
      BogieData d;
      // A reader of its own lets the message name the bogie as well as the record.
      Reader bogie(label + ", тележка " + std::to_string(k));
      bogie.Position(b, d.position);
      bogie.Rotation(b, d.rotation);
      bogie.OptionalText(b, "pathToWaypointContainer", d.pathToWaypointContainer);
      bogie.Int(b, "currentWaypointIndex", d.currentWaypointIndex);
      const std::vector<XmlNode> pending = b.Child("pendingSegments").Children("string");
      if (pending.size() > kMaxPendingSegments) {
        bogie.Fail("ожидающих сегментов " + std::to_string(pending.size()));
      }
      for (const XmlNode& p : pending) {
        std::string v = p.InnerText();
        // The loop may run on after a bad text, because Fail keeps the first fault and the record
        // is refused below.
        if (!KeepableText(v)) bogie.Fail("pendingSegments: недопустимый текст");
        d.pendingSegments.push_back(std::move(v));
      }
      bogie.Bool(b, "leftSegmentBehind", d.leftSegmentBehind);
      bogie.Bool(b, "railsEndAhead", d.railsEndAhead);
      read.Adopt(bogie);
      o.bogies.push_back(std::move(d));
    }
    // One bad record refuses the whole file; the other cars are not loaded without it.
    if (!read.ok()) return Refuse(error, SaveFault::BadRecord, static_cast<int>(i), read.fault());
    out.objects.push_back(std::move(o));
  }
  // Clears what an earlier call may have left in a reused error.
  if (error) *error = {};
  return true;
}

// An empty string means failure, with the reason in `error` if one was given. The first text that
// cannot be kept ends the writing, and the elements built so far are dropped with the local
// writer.
std::string SaveData::ToXml(std::string* error) const {
  auto fail = [&](size_t record, const std::string& what) {
    if (error) *error = "запись " + std::to_string(record) + ": " + what + ": текст нельзя сохранить";
    return std::string();
  };
  XmlWriter doc("SaveData");
  XmlWriter::Element root = doc.root();
  root.SetAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  root.SetAttribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
  root.Append("FileVersion").SetText(std::to_string(FileVersion));
  XmlWriter::Element list = root.Append("objects");
  for (size_t i = 0; i < objects.size(); ++i) {
    const ObjectData& o = objects[i];
    for (const std::string* s : {&o.tramName, &o.prefabName, &o.route, &o.head, &o.tail}) {
      if (!KeepableText(*s)) return fail(i, *s);
    }
    if (o.pathToCurrentRoute && !KeepableText(*o.pathToCurrentRoute)) return fail(i, *o.pathToCurrentRoute);
    XmlWriter::Element e = list.Append("ObjectData");
    e.Append("tramName").SetText(o.tramName);
    e.Append("prefabName").SetText(o.prefabName);
    WriteVector(e, "position", o.position);
    WriteRotation(e, o.rotation);
    // No element is written for an absent value, so OptionalText can tell it from an empty one
    // when the file is read back.
    if (o.pathToCurrentRoute) e.Append("pathToCurrentRoute").SetText(*o.pathToCurrentRoute);
    e.Append("route").SetText(o.route);
    e.Append("head").SetText(o.head);
    e.Append("tail").SetText(o.tail);
    e.Append("slave").SetText(Bool(o.slave));
    XmlWriter::Element bogies = e.Append("bogies");
    for (const BogieData& b : o.bogies) {
      if (b.pathToWaypointContainer && !KeepableText(*b.pathToWaypointContainer)) {
        return fail(i, *b.pathToWaypointContainer);
      }
      XmlWriter::Element d = bogies.Append("BogieData");
      WriteVector(d, "position", b.position);
      WriteRotation(d, b.rotation);
      if (b.pathToWaypointContainer) d.Append("pathToWaypointContainer").SetText(*b.pathToWaypointContainer);
      d.Append("currentWaypointIndex").SetText(std::to_string(b.currentWaypointIndex));
      XmlWriter::Element pending = d.Append("pendingSegments");
      for (const std::string& p : b.pendingSegments) {
        if (!KeepableText(p)) return fail(i, p);
        pending.Append("string").SetText(p);
      }
      d.Append("leftSegmentBehind").SetText(Bool(b.leftSegmentBehind));
      d.Append("railsEndAhead").SetText(Bool(b.railsEndAhead));
    }
  }
  if (error) error->clear();
  return doc.SaveUtf8(true);
}

// Strips blanks and tabs at the ends only; a line break stays and makes IsUsable refuse the name.
std::string SaveName::Trim(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return std::string(name);
}

// Tests the name as it stands and does not trim it: a name of blanks alone passes, so Trim has to
// run first.
bool SaveName::IsUsable(std::string_view name) {
  if (name.empty() || !Xml::IsValidText(name)) return false;
  // Counted after the validity check, so the length is taken of well-formed UTF-8.
  if (Utf8::Length(name) > kMaxNameLength) return false;
  // Either separator would make the name a path, and two dots could lead to the parent folder. The
  // test below is broad: "a..b" is refused too.
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  // C1 control characters (U+0080 to U+009F) are two bytes in UTF-8: C2 80 to C2 9F.
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    // In valid UTF-8 the byte after C2 is at least 80, so the upper bound is enough. A no-break
    // space, C2 A0, passes.
    if (static_cast<unsigned char>(name[i]) == 0xC2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F) return false;
  }
  return true;
}

}  // namespace zelv
