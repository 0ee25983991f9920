// The shipped language files against the key catalogue, the game's sources and the
// scene files: every file defines exactly the catalogue's keys, every key that code
// or a scene looks up is in the catalogue, and no text is empty unless meant to be.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/World.h"
#include "engine/formats/XmlDocument.h"
#include "engine/platform/Application.h"
#include "game/localization/LocalizationKeys.h"
#include "game/localization/LocalizationManager.h"
#include "support/LogCapture.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;

// Each name is also the file name without ".xml". A language not listed here is not checked by the
// tests below.
const char* const kLanguages[] = {"Russian", "Ukrainian", "Belorussian", "English", "German", "Polish"};

// The game's sources are expected beside the assets folder, so the root is the parent of that
// folder.
fs::path SourceRoot() { return fs::path(ZELV_DEFAULT_ASSETS_DIR).parent_path(); }
fs::path LanguageFolder() { return fs::path(ZELV_DEFAULT_ASSETS_DIR) / "StreamingAssets" / "Localization"; }

// Reads the bytes unchanged, so line ends and encoding reach the parser as they are on disk. A
// file that cannot be opened gives an empty string, not an error; where that matters, the caller
// checks that the file exists.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Merges the keys used by code and by scenes into one sorted set. Repeats collapse, which the
// first test relies on to find them.
std::set<std::string> CatalogueKeys() {
  std::set<std::string> keys;
  for (auto list : {LocalizationKeys::Code(), LocalizationKeys::Scene()}) {
    for (const auto& k : list) keys.emplace(k.key);
  }
  return keys;
}

// Gives one line for a failure message, in sorted order: the set of b and a becomes "a, b".
std::string Join(const std::set<std::string>& s) {
  std::string out;
  for (auto& k : s) out += (out.empty() ? "" : ", ") + k;
  return out;
}

// A key listed twice, in one list or across both, makes the set smaller than the sum: 5 + 4
// entries with one repeat give 8 keys, not 9.
TEST(LanguageFilesTest, CatalogueListsEachKeyOnce) {
  size_t listed = LocalizationKeys::Code().size() + LocalizationKeys::Scene().size();
  EXPECT_EQ(CatalogueKeys().size(), listed);
  EXPECT_EQ(LocalizationKeys::Find("кмч")->usedBy, "Speedometer, DebugInfo");
  EXPECT_EQ(LocalizationKeys::Find("нетакогоключа"), nullptr);
}

TEST(LanguageFilesTest, EveryFileDefinesExactlyTheCatalogueWithRealTexts) {
  const std::set<std::string> catalogue = CatalogueKeys();
  // The texts are kept past the loop, because the check for Cyrillic needs them after all files
  // have been read.
  std::map<std::string, std::map<std::string, std::string>> texts;  // language -> key -> text
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const fs::path file = LanguageFolder() / (std::string(language) + ".xml");
    // A failed ASSERT ends the whole test, so a missing or malformed file also leaves the
    // languages after it unchecked.
    ASSERT_TRUE(fs::exists(file)) << file;
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse(ReadAll(file))) << file << ":" << doc.errorLine() << ": " << doc.error();
    EXPECT_EQ(doc.root().name(), "localization");
    std::set<std::string> keys;
    for (const XmlNode& e : doc.SelectNodes("localization/entry")) {
      ASSERT_TRUE(e.HasAttribute("key")) << "line " << e.line();
      std::string key = e.Attribute("key");
      // The insertion reports false if the key was already there, which is how a repeat within one
      // file is noticed.
      EXPECT_TRUE(keys.insert(key).second) << "duplicate key " << key << " on line " << e.line();
      std::string text = e.InnerText();
      const LocalizationKey* k = LocalizationKeys::Find(key);
      // Find gives null for a key outside the catalogue, so k is tested before its flag is read.
      // Such a key gets no leave to be empty and is also reported as extra below.
      if (text.empty() && !(k && k->mayBeEmpty)) ADD_FAILURE() << "empty text for " << key << " on line " << e.line();
      // The lookup returns "noloc" for a missing key, so a real text of that value could not be
      // told apart from a failure.
      if (text == "noloc") ADD_FAILURE() << key << " reads like a missing key";
      texts[language][key] = text;
    }
    std::set<std::string> missing, extra;
    // Both ranges must be sorted for set_difference, and std::set keeps them so. With a catalogue
    // of a and b and a file holding b and c, a is missing and c is extra.
    std::set_difference(catalogue.begin(), catalogue.end(), keys.begin(), keys.end(), std::inserter(missing, missing.end()));
    std::set_difference(keys.begin(), keys.end(), catalogue.begin(), catalogue.end(), std::inserter(extra, extra.end()));
    EXPECT_TRUE(missing.empty()) << "missing: " << Join(missing);
    EXPECT_TRUE(extra.empty()) << "not in the catalogue: " << Join(extra);
  }
  // A text copied from Russian into a Latin-script file is an untranslated label.
  for (const char* language : {"English", "German", "Polish"}) {
    // The Russian, Ukrainian and Belorussian texts are left out, since Cyrillic is right for them.
    for (const auto& [key, text] : texts[language]) {
      bool cyrillic = false;
      // In UTF-8 the Russian letters start with the byte D0 or D1; "к" is D0 BA. Neither value can
      // be a continuation byte, so accented German or Polish letters cause no false hit. The loop
      // variable is unsigned because a signed char would be negative here and never equal 0xD0.
      for (unsigned char c : text) cyrillic |= (c == 0xD0 || c == 0xD1);
      EXPECT_FALSE(cyrillic) << language << " text of " << key << " is in Cyrillic: " << text;
    }
  }
}

TEST(LanguageFilesTest, EachShippedFileLoadsThroughTheManager) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    // Each language gets a world of its own, so no manager with a loaded table is left to refuse
    // the next file.
    World world;
    testing::LogCapture log;
    auto* m = LocalizationManager::Instance();
    m->LoadLocalizedText(std::string(language) + ".xml");
    // The wait is bounded: 2000 rounds with 200 microseconds of sleep allow at least 0.4 s of real
    // time. A load that never ends then fails the check below instead of hanging the run.
    for (int i = 0; i < 2000 && m->isLoading(); ++i) {
      world.RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(m->isInitialized);
    EXPECT_TRUE(log.Of(LogType::Error).empty());
    // The files hold exactly the catalogue's keys, so the loaded table has to be of the same size;
    // fewer entries would mean the manager lost some.
    EXPECT_EQ(m->localizedText.size(), CatalogueKeys().size());
    EXPECT_NE(m->GetLocalizedValue("кмч"), "noloc");
  }
}

// Only keys written as literals right after the bracket are found, so a key held in a variable
// goes unchecked. The pattern sits in a raw string with its own delimiter because it contains a
// bracket followed by a quote, which would end a plain one.
TEST(LanguageFilesTest, KeysThatCodeLooksUpAreInTheCatalogue) {
  // Literal keys handed to the lookup (GetLocalizedValue, or a seam named localizedValue).
  const std::regex call(R"re([Ll]ocalizedValue\s*\(\s*"([^"]+)")re");
  std::set<std::string> unknown;
  int found = 0;
  for (const char* folder : {"game", "app"}) {
    if (!fs::exists(SourceRoot() / folder)) continue;
    for (const auto& e : fs::recursive_directory_iterator(SourceRoot() / folder)) {
      auto ext = e.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = ReadAll(e.path());
      // The iterators point into text, so that string has to live as long as the loop. Group 1 is
      // the part between the quotes: a call with "кмч" gives кмч.
      for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        ++found;
        const std::string key = (*it)[1];
        if (!LocalizationKeys::Find(key)) unknown.insert(key + " (" + e.path().filename().string() + ")");
      }
    }
  }
  // Without this check a renamed lookup would match nothing and leave the set of unknown keys
  // empty, so the test would pass having checked nothing.
  EXPECT_GT(found, 0) << "the scan found no lookups at all; has the call been renamed?";
  EXPECT_TRUE(unknown.empty()) << "keys looked up but not in the catalogue: " << Join(unknown);
}

// Scene-set keys: the fields that hold localization keys, by component type.
void CollectSceneKeys(const nlohmann::json& v, const std::string& type, std::set<std::string>& out) {
  // Fields that are not strings are ignored, and so are empty ones, which name no key.
  auto addString = [&](const nlohmann::json& s) {
    if (s.is_string() && !s.get<std::string>().empty()) out.insert(s.get<std::string>());
  };
  // Picks the key fields by component type, and checks the shape of each before reading it. A new
  // component that holds keys must be added here, or its keys are never compared with the
  // catalogue.
  auto fields = [&](const std::string& t, const nlohmann::json& c) {
    if (!c.is_object()) return;
    if (t == "LocalizedText" && c.contains("entry")) addString(c["entry"]);
    if (t == "LocalizedDropdown" && c.contains("entry") && c["entry"].is_array()) {
      for (auto& k : c["entry"]) addString(k);
    }
    if (t == "SingleMapDescription" && c.contains("properties") && c["properties"].is_array()) {
      for (auto& p : c["properties"]) {
        if (p.contains("mapName")) addString(p["mapName"]);
        if (p.contains("description")) addString(p["description"]);
      }
    }
    if (t == "Changelog" && c.contains("changelog") && c["changelog"].is_array()) {
      for (auto& k : c["changelog"]) addString(k);
    }
    if (t == "RoutesMenu" && c.contains("routeProperties") && c["routeProperties"].is_array()) {
      for (auto& r : c["routeProperties"]) {
        if (r.contains("routeDecscription")) addString(r["routeDecscription"]);
      }
    }
  };
  if (v.is_object()) {
    if (v.contains("component") && v["component"].is_string()) fields(v["component"].get<std::string>(), v);
    // Template overrides: "set": { "Path:Type": { fields } }.
    if (v.contains("set") && v["set"].is_object()) {
      for (auto& [target, c] : v["set"].items()) {
        // The type follows the last colon, so "Label:LocalizedText" is read as LocalizedText. An
        // override body has no component field of its own, so the walk below would not recognise
        // it.
        auto colon = target.rfind(':');
        if (colon != std::string::npos) fields(target.substr(colon + 1), c);
      }
    }
    // Goes into every value, so nested children and components are found at any depth, whatever
    // the field that holds them.
    for (auto& [k, child] : v.items()) CollectSceneKeys(child, type, out);
  } else if (v.is_array()) {
    for (auto& child : v) CollectSceneKeys(child, type, out);
  }
}

TEST(LanguageFilesTest, KeysThatScenesGiveAreInTheCatalogue) {
  std::set<std::string> keys;
  for (const char* folder : {"scenes", "templates"}) {
    const fs::path dir = fs::path(ZELV_DEFAULT_ASSETS_DIR) / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (e.path().extension() != ".json") continue;
      // The last argument turns parse exceptions off; a broken file comes back as a discarded
      // value, and the ASSERT can then name it.
      auto doc = nlohmann::json::parse(ReadAll(e.path()), nullptr, false);
      ASSERT_FALSE(doc.is_discarded()) << e.path();
      CollectSceneKeys(doc, "", keys);
    }
  }
  std::set<std::string> unknown;
  for (auto& k : keys) {
    if (!LocalizationKeys::Find(k)) unknown.insert(k);
  }
  EXPECT_TRUE(unknown.empty()) << "keys given by scenes but not in the catalogue: " << Join(unknown);

  // The collector itself, on a small document of every shape it reads.
  std::set<std::string> sample;
  // Eight keys are expected, two of them from the dropdown's array. The route's name "1" and the
  // template's path are strings too, but must not be collected, and "выход" can come only through
  // the override.
  CollectSceneKeys(nlohmann::json::parse(R"({"objects": [
      {"components": [{"component": "LocalizedText", "entry": "играть"}, {"component": "LocalizedDropdown", "entry": ["мало", "много"]},
                      {"component": "SingleMapDescription", "properties": [{"mapName": "картагород", "description": "описаниекартыгород"}]},
                      {"component": "RoutesMenu", "routeProperties": [{"routeName": "1", "routeDecscription": "описаниемаршрута1"}]},
                      {"component": "Changelog", "changelog": ["изменения1"]}]},
      {"template": "templates/Button.json", "set": {"Label:LocalizedText": {"entry": "выход"}}}]})"),
                   "", sample);
  EXPECT_EQ(sample, (std::set<std::string>{"играть", "мало", "много", "картагород", "описаниекартыгород",
                                           "описаниемаршрута1", "изменения1", "выход"}));
}

}  // namespace
}  // namespace zelv
