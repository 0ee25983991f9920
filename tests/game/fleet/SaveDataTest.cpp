/*
 * These tests pin down how a fleet save turns into XML text and back, and which save names may
 * become file names. Most document tests start from one sample car, write it with ToXml, and then
 * either search the text or hand it to Parse and compare fields. The refusal tests build small
 * hand-written documents instead and check the fault, the record number and a piece of the
 * message. Floats and names are also checked directly through their own helpers, without a
 * document around them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/fleet/SaveData.h"

namespace zelv {
namespace {

// Fills one car and the first of its two bogies. The start segment, the head and the whole second
// bogie stay at their defaults, because the tests below also check how unset fields are written
// and read.
SaveData OneCar() {
  SaveData s;
  s.FileVersion = 1;
  ObjectData o;
  o.tramName = "T3SU (0)";
  o.prefabName = "T3SU";
  o.position = {1.5f, 0, -2.25f};
  o.rotation = Quaternion(0.7071068f, 0, 0.7071068f, 0);
  o.route = "";
  o.tail = "Switcher/T3SU (1)/T3SU";
  BogieData b;
  b.position = {0.1f, 0, 1e-5f};
  b.rotation = Quaternion(1, 0, 0, 0);
  b.pathToWaypointContainer = "Track/Bottom";
  b.currentWaypointIndex = 17;
  b.pendingSegments = {"Track/East", "Track/North & South"};
  b.leftSegmentBehind = true;
  o.bogies = {b, BogieData{}};
  s.objects = {o};
  return s;
}

TEST(SaveDataTest, TheDocumentHasTheShapeOfVersionOne) {
  const std::string xml = OneCar().ToXml();
  ASSERT_GE(xml.size(), 3u);
  EXPECT_EQ(xml.substr(0, 3), "\xEF\xBB\xBF");
  // The declaration is 38 characters plus a line feed, so 39 are taken after the three bytes of
  // the byte order mark.
  EXPECT_EQ(xml.substr(3, 39), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
  EXPECT_NE(xml.find("<SaveData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                     "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <FileVersion>1</FileVersion>\n  <objects>\n"
                     "    <ObjectData>\n      <tramName>T3SU (0)</tramName>\n"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("      <position>\n        <x>1.5</x>\n        <y>0</y>\n        <z>-2.25</z>\n"), std::string::npos);
  EXPECT_NE(xml.find("<route />"), std::string::npos);  // an empty string is an empty element
  // OneCar sets no head, so this is the default: a missing coupling is written as the word null,
  // unlike a missing segment, which has no element.
  EXPECT_NE(xml.find("<head>null</head>"), std::string::npos);
  EXPECT_NE(xml.find("<z>1E-05</z>"), std::string::npos);
  EXPECT_NE(xml.find("<string>Track/North &amp; South</string>"), std::string::npos);
  // None is no element at all: the car has no start segment, the second bogie no segment.
  EXPECT_EQ(xml.find("pathToCurrentRoute"), std::string::npos);
  size_t paths = 0;
  // Each search resumes one character past the last hit, so it finds the next opening tag. Closing
  // tags have a slash and do not match, which leaves one hit for two bogies.
  for (size_t at = xml.find("<pathToWaypointContainer>"); at != std::string::npos;
       at = xml.find("<pathToWaypointContainer>", at + 1)) {
    ++paths;
  }
  EXPECT_EQ(paths, 1u);
  EXPECT_EQ(xml.find('\r'), std::string::npos);
}

TEST(SaveDataTest, EveryFloatReadsBackToTheSameValue) {
  // The edges of the type: negative zero, the largest finite value, the smallest normal one and
  // 1e-45, which rounds to the smallest subnormal. A format with too few digits or a parser that
  // flushes tiny values to zero fails here.
  const float values[] = {0.1f, 1e-5f, -0.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 123456.789f, -7.5f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (float v : values) {
    SaveData s = OneCar();
    s.objects[0].position.x = v;
    // A rotation must come back unnormalised: w is compared bit for bit even when it is
    // 123456.789.
    s.objects[0].bogies[0].rotation.w = v;
    SaveData back;
    SaveReadError error;
    const std::string text = SaveData::FormatFloat(v);
    // Infinite positions are refused; the float form itself still reads back.
    std::optional<float> parsed = SaveData::ParseFloat(text);
    ASSERT_TRUE(parsed) << text;
    // Bytes are compared because == treats -0 and 0 as equal and would miss a lost sign.
    EXPECT_EQ(std::memcmp(&*parsed, &v, sizeof v), 0) << text;
    if (!std::isfinite(v)) continue;
    ASSERT_TRUE(SaveData::Parse(s.ToXml(), back, &error)) << text << ": " << error.message;
    EXPECT_EQ(std::memcmp(&back.objects[0].position.x, &v, sizeof v), 0) << text;
    EXPECT_EQ(std::memcmp(&back.objects[0].bogies[0].rotation.w, &v, sizeof v), 0) << text;
  }
  EXPECT_EQ(SaveData::FormatFloat(-0.0f), "-0");
  EXPECT_EQ(SaveData::FormatFloat(std::numeric_limits<float>::infinity()), "INF");
  // The whole text must be a number in the saved form: a decimal comma, trailing text and
  // lower-case inf are refused, and so is 1e99, which overflows a float.
  for (const char* bad : {"", "1,5", "0x10", "inf", "nan", "1e", "--1", "1 2", "1e99"}) {
    EXPECT_FALSE(SaveData::ParseFloat(bad)) << bad;
  }
}

TEST(SaveDataTest, ReadingKeepsEveryFieldAndSkipsWhatItDoesNotKnow) {
  SaveData back;
  ASSERT_TRUE(SaveData::Parse(OneCar().ToXml(), back));
  const ObjectData& o = back.objects.at(0);
  EXPECT_EQ(o.tramName, "T3SU (0)");
  EXPECT_EQ(o.prefabName, "T3SU");
  EXPECT_FALSE(o.pathToCurrentRoute);
  EXPECT_EQ(o.route, "");
  EXPECT_EQ(o.head, "null");
  EXPECT_EQ(o.tail, "Switcher/T3SU (1)/T3SU");
  ASSERT_EQ(o.bogies.size(), 2u);
  EXPECT_EQ(o.bogies[0].pathToWaypointContainer, "Track/Bottom");
  EXPECT_EQ(o.bogies[0].currentWaypointIndex, 17);
  EXPECT_EQ(o.bogies[0].pendingSegments, (std::vector<std::string>{"Track/East", "Track/North & South"}));
  EXPECT_TRUE(o.bogies[0].leftSegmentBehind);
  EXPECT_FALSE(o.bogies[1].pathToWaypointContainer);

  // A save of the first form: no additions, an element of a later game, fields left out.
  const std::string older = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SaveData><FileVersion>1</FileVersion>"
                            "<objects><ObjectData><tramName>K (2)</tramName><prefabName>K</prefabName>"
                            "<colour>red</colour><slave>true</slave><bogies><BogieData><currentWaypointIndex> 4 "
                            "</currentWaypointIndex></BogieData></bogies></ObjectData></objects></SaveData>";
  ASSERT_TRUE(SaveData::Parse(older, back));
  // back still held the car of the first Parse, so a size of 1 shows that reading replaces the old
  // content and does not append to it.
  ASSERT_EQ(back.objects.size(), 1u);
  EXPECT_TRUE(back.objects[0].slave);
  EXPECT_EQ(back.objects[0].head, "null");
  // The spaces around the 4 in the document are ignored.
  EXPECT_EQ(back.objects[0].bogies.at(0).currentWaypointIndex, 4);
  EXPECT_TRUE(back.objects[0].bogies[0].pendingSegments.empty());
}

TEST(SaveDataTest, DamagedDocumentsAreRefusedNamingTheRecord) {
  // Puts the given XML into the second of two cars. The first is valid, so a fault must be
  // reported for record 1, counted from zero, and not simply for the first car.
  auto withCar = [](const std::string& inner) {
    return "<SaveData><FileVersion>1</FileVersion><objects><ObjectData><tramName>A</tramName></ObjectData>"
           "<ObjectData><tramName>B (1)</tramName>" + inner + "</ObjectData></objects></SaveData>";
  };
  std::string many = "<SaveData><FileVersion>1</FileVersion><objects>";
  for (int i = 0; i < 100000; ++i) many += "<ObjectData/>";
  many += "</objects></SaveData>";
  std::string manyBogies = "<bogies>";
  for (int i = 0; i < 17; ++i) manyBogies += "<BogieData/>";
  manyBogies += "</bogies>";
  struct Case {
    const char* what;
    std::string text;
    SaveFault fault;
    // Index of the car at fault, or -1 when the fault belongs to the document as a whole.
    int record;
    const char* message;
  };
  // The index 4294967296 is 2^32: cut to 32 bits it would become 0, a believable waypoint, so it
  // has to be refused and not wrapped. Bogies are counted from zero too, so the bad index in the
  // second one is reported as number 1.
  const Case cases[] = {
      {"not XML", "<SaveData><objects>", SaveFault::Malformed, -1, "повреждённый XML"},
      {"another root", "<Settings/>", SaveFault::Malformed, -1, "SaveData"},
      {"a version that is no number", "<SaveData><FileVersion>one</FileVersion></SaveData>", SaveFault::BadRecord, -1,
       "FileVersion"},
      {"100,000 cars", many, SaveFault::TooLarge, -1, "100000"},
      {"too many bogies", withCar(manyBogies), SaveFault::BadRecord, 1, "запись 1 (B (1)): тележек 17"},
      {"an index that is no number", withCar("<bogies><BogieData/><BogieData><currentWaypointIndex>x"
                                             "</currentWaypointIndex></BogieData></bogies>"),
       SaveFault::BadRecord, 1, "запись 1 (B (1)), тележка 1: currentWaypointIndex"},
      {"an index past 32 bits", withCar("<bogies><BogieData><currentWaypointIndex>4294967296"
                                        "</currentWaypointIndex></BogieData></bogies>"),
       SaveFault::BadRecord, 1, "currentWaypointIndex"},
      {"a position at infinity", withCar("<position><x>INF</x></position>"), SaveFault::BadRecord, 1, "position"},
      {"a rotation of NaN", withCar("<rotation><w>NaN</w></rotation>"), SaveFault::BadRecord, 1, "rotation"},
      {"a slave flag that is no flag", withCar("<slave>yes</slave>"), SaveFault::BadRecord, 1, "slave"},
      {"a control character", withCar("<route>&#x1B;</route>"), SaveFault::BadRecord, 1, "route"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveData out;
    SaveReadError error;
    EXPECT_FALSE(SaveData::Parse(c.text, out, &error));
    EXPECT_EQ(error.fault, c.fault);
    EXPECT_EQ(error.record, c.record);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
  }
}

TEST(SaveDataTest, TextASaveCannotKeepIsNotWritten) {
  // Line breaks, tabs, another control character and bytes that are not UTF-8.
  for (const char* bad : {"line\nbreak", "tab\there", "\xFF\xFE", "bell\x07"}) {
    SaveData s = OneCar();
    s.objects[0].route = bad;
    std::string error;
    // An empty result is how ToXml reports failure, so a caller has to check for it before writing
    // a file.
    EXPECT_TRUE(s.ToXml(&error).empty());
    EXPECT_NE(error.find("запись 0"), std::string::npos);
  }
  SaveData s = OneCar();
  // Markup characters and Cyrillic letters can be kept, and escaping must bring them back
  // unchanged.
  s.objects[0].route = "Маршрут <5> & \"A\"";
  SaveData back;
  ASSERT_TRUE(SaveData::Parse(s.ToXml(), back));
  EXPECT_EQ(back.objects[0].route, s.objects[0].route);
}

TEST(SaveNameTest, OnlyANameThatStaysInTheSaveFolderIsUsable) {
  struct Case {
    std::string name;
    bool usable;
  };
  // Two dots in a row are refused even inside a name, as in a..b, while a single trailing dot
  // passes. The bytes C2 85 are valid UTF-8 for a control character, so checking single bytes
  // below 0x20 is not enough.
  const Case cases[] = {
      {"Утро на кольце", true},  {"save-1.v2", true},        {"a", true},
      {std::string(64, 'x'), true}, {std::string(65, 'x'), false},
      {"", false},               {"a/b", false},             {"..", false},
      {"a..b", false},           {"..\\x", false},           {"c:\\x", false},
      {"new\nline", false},      {"tab\t", false},           {"\x7F", false},
      {"\xC2\x85", false},       {"\xFF", false},            {"ok.", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SaveName::IsUsable(c.name), c.usable) << c.name;
  EXPECT_EQ(SaveName::Trim("  name \t"), "name");
  // 64 Cyrillic letters are 128 bytes and still one name of 64 characters.
  std::string cyrillic;
  for (int i = 0; i < 64; ++i) cyrillic += "ж";
  EXPECT_TRUE(SaveName::IsUsable(cyrillic));
  // The 65th letter goes past the limit, which counts characters and not bytes.
  EXPECT_FALSE(SaveName::IsUsable(cyrillic + "ж"));
}

}  // namespace
}  // namespace zelv
