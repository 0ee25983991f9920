// The shipped font table and language menu templates, built as a map scene would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/formats/XmlDocument.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/formats/Utf8.h"
#include "game/localization/Lang.h"
#include "game/localization/LanguageButtons.h"
#include "engine/platform/ContentFile.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFont.h"
#include "game/storage/FilePrefs.h"
#include "support/LogCapture.h"
#include "tests/game/localization/LocalizationTestSupport.h"

namespace zelv {
namespace {

// Builds the shipped templates together with a Lang object in SetUp and waits for the texts to
// load, so each test starts from a finished menu. The log capture is a member and therefore exists
// before SetUp runs, which lets the first test also judge the warnings and errors of the build
// itself.
class LocalizationTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the scene is built: a language stored by an earlier test would otherwise
    // decide which table Lang loads.
    keptData.Keep();
    const char* scene = R"({"objects": [
        {"template": "templates/FontTable.json"},
        {"name": "Lang", "components": [{"component": "Lang"}]},
        {"template": "templates/LanguageMenu.json"}]})";
    std::string error;
    ASSERT_TRUE(SceneFile::Build(Json::parse(scene), "test scene", &error)) << error;
    // The language file is read on a worker thread, so simulated frames alone may outrun it; the
    // short sleep gives that thread real time. The cap of 2000 rounds makes a load that never
    // finishes end in failed expectations instead of a hang.
    for (int i = 0; i < 2000 && LocalizationManager::Instance()->isLoading(); ++i) {
      world.RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // One more frame after the load, so that components waiting for the table can put their texts
    // in place before a test looks.
    world.RunFrame(0.02f);
  }
  void TearDown() override { keptData.Restore(); }

  test::KeptDataFolder keptData;
  World world;
  testing::LogCapture log;
};

TEST_F(LocalizationTemplatesTest, EveryLanguageHasAFontThatWritesAllItsTexts) {
  // The streamed message, and with it the [0], is evaluated only when the expectation fails, that
  // is, when the list has at least one entry.
  EXPECT_TRUE(log.Of(LogType::Warning).empty()) << log.Of(LogType::Warning)[0];
  EXPECT_TRUE(log.Of(LogType::Error).empty()) << log.Of(LogType::Error)[0];
  LocalizedFont* table = LocalizedFont::Instance();
  ASSERT_EQ(table->languageFonts.size(), 6u);
  for (const char* language : Lang::kLanguages) {
    SCOPED_TRACE(language);
    const LanguageFont* row = nullptr;
    for (const auto& r : table->languageFonts) {
      if (r.languageName == language) {
        row = &r;
        break;
      }
    }
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->font);
    // Every character of the language's file, and of every language's own name.
    std::string text, error;
    ASSERT_TRUE(ContentFile::ReadAll(LocalizationManager::LocalizationFolder() + "/" + language + ".xml", text, &error))
        << error;
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse(text));
    std::string all;
    for (const XmlNode& e : doc.SelectNodes("localization/entry")) all += e.InnerText();
    for (const char* other : Lang::kLanguages) all += LanguageButtons::NativeName(other);
    std::string lacking;
    // The text is decoded first because one letter may take several bytes in UTF-8. Spaces, line
    // breaks and other characters up to U+0020 are skipped, as they need no glyph. The missing
    // ones are collected rather than reported singly, so one failure shows the whole gap for a
    // language.
    for (char32_t c : Utf8::Decode(all)) {
      if (c > ' ' && !row->font->HasCharacter(c)) lacking += Utf8::Encode(std::u32string(1, c));
    }
    EXPECT_EQ(lacking, "") << row->font->name() << " lacks these characters";
  }
}

TEST_F(LocalizationTemplatesTest, LanguageMenuBindsItsOwnButtons) {
  auto* buttons = FindObjectOfType<LanguageButtons>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->transform()->childCount(), 7) << "the title and the six buttons of the template, nothing built";
  ASSERT_EQ(buttons->buttons.size(), 6u);
  // Index 5 is the last language. Its label is in its own language, while the title below is
  // Russian, the default of a fresh install.
  EXPECT_EQ(buttons->buttons[5]->GetComponentInChildren<Text>()->text(), "Polski");
  auto* title = GameObject::Find("LanguageMenu/Panel/Title")->GetComponent<Text>();
  EXPECT_EQ(title->text(), "Язык");
  // Invoke calls the listeners directly, and no frame runs before the check: the choice has to be
  // stored during the click itself.
  buttons->buttons[5]->onClick.Invoke();
  EXPECT_EQ(FilePrefs::GetString("language"), "Polish");
}

}  // namespace
}  // namespace zelv
