/*
 * Checks how Lang picks a language at scene start and how it changes language while the game runs.
 * A Lang component reads the stored name and asks the LocalizationManager for that file; the table
 * arrives some frames later, so WaitForTable comes before a text is compared. SetLanguage stores
 * the name, brings up the fade overlay, drops the old manager and loads the scene again, whose new
 * Lang then loads the new file. The counter of scene builds shows when the reload happened.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Time.h"
#include "game/localization/Lang.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/Fade.h"
#include "tests/game/localization/LocalizationTestSupport.h"

namespace zelv {
namespace {

class LangTest : public test::LocalizationFixture {
 protected:
  void SetUp() override {
    LocalizationFixture::SetUp();
    WriteLanguage("Russian.xml", Table({{"кмч", "км/ч"}}));
    WriteLanguage("English.xml", Table({{"кмч", "km/h"}}));
  }
  // A map scene with a Lang and an inactive fade overlay; counts how often it was built.
  void UseMapScene(bool withFade = true) {
    // The build function captures this to count into the fixture and may run again at any
    // LoadScene, so it creates the whole scene anew each time. The fade is made inactive, which is
    // why the tests must search with inactive objects included.
    SceneManager::SetBuildList({{"Map", "", [this, withFade](Scene&) {
                                   ++builds;
                                   if (withFade) {
                                     auto* fade = GameObject::Create("Fade");
                                     fade->AddComponent<Animator>();
                                     fade->AddComponent<Fade>();
                                     fade->SetActive(false);
                                   }
                                   GameObject::Create("Lang")->AddComponent<Lang>();
                                   return true;
                                 }}});
    SceneManager::LoadScene("Map");
  }
  std::string Text(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }
  // Returns when loading ends, whether or not a table came of it; callers check the text or the
  // log.
  void WaitForTable() {
    FramesUntil([] { return !LocalizationManager::Instance()->isLoading(); });
  }
  int builds = 0;
};

// With nothing stored, Russian is loaded. A name without a file gives no fallback: lookups return
// "noloc" and the log names the path that was tried.
TEST_F(LangTest, LoadsTheStoredLanguage) {
  const struct {
    const char* name;
    std::optional<std::string> stored;
    std::string kmh;
    std::string error;
  } cases[] = {
      {"fresh install", std::nullopt, "км/ч", ""},
      {"chosen English", "English", "km/h", ""},
      {"a language without a file", "Klingon", "noloc", "Cannot find file at path: "},
      {"an empty stored name", "", "noloc", "/Localization/.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A loaded table is never replaced within one manager, so each case needs the previous manager
    // gone.
    if (LocalizationManager::instance) Object::DestroyImmediate(LocalizationManager::instance->gameObject());
    log.messages.clear();
    if (c.stored) {
      FilePrefs::SetString("language", *c.stored);
    } else {
      FilePrefs::DeleteKey("language");
    }
    GameObject::Create("Lang")->AddComponent<Lang>();
    EXPECT_EQ(Text("кмч"), "noloc") << "not in the frame the load starts";
    WaitForTable();
    EXPECT_EQ(Text("кмч"), c.kmh);
    if (c.error.empty()) {
      EXPECT_TRUE(Problems().empty());
    } else {
      EXPECT_TRUE(Logged(c.error));
    }
  }
}

TEST_F(LangTest, ALaterSceneKeepsTheTable) {
  UseMapScene();
  WaitForTable();
  auto* manager = LocalizationManager::Instance();
  ASSERT_EQ(Text("кмч"), "км/ч");
  // The file is changed after loading as a probe: "изменено" would appear if the second Lang
  // caused another read.
  WriteLanguage("Russian.xml", Table({{"кмч", "изменено"}}));
  SceneManager::LoadScene("Map");  // its Lang asks again
  EXPECT_EQ(LocalizationManager::Instance(), manager);
  EXPECT_FALSE(manager->isLoading());
  world.RunFrames(3);
  EXPECT_EQ(Text("кмч"), "км/ч");
  EXPECT_EQ(builds, 2);
}

TEST_F(LangTest, SetLanguageStoresFadesAndReloadsInTheNewLanguage) {
  UseMapScene();
  WaitForTable();
  // The ID is kept instead of the pointer, because the old manager is destroyed and its address
  // could be used again.
  const int oldManager = LocalizationManager::Instance()->GetInstanceID();
  Fade* fade = FindObjectOfType<Fade>(true);
  ASSERT_NE(fade, nullptr);
  FindObjectOfType<Lang>()->SetLanguage("English");

  EXPECT_TRUE(fade->gameObject()->activeSelf()) << "the overlay comes on";
  EXPECT_TRUE(fade->GetComponent<Animator>()->GetBool("Out"));
  // Drops the values held in memory, so the next read proves that the name reached the disk.
  FilePrefs::ResetForTests();  // read back from the file, as the next start would
  EXPECT_EQ(FilePrefs::GetString("language"), "English");

  // The two waits enclose the reload at 1.2 s: 1.1 s is just short of it, and 1.1 + 0.16 = 1.26 s
  // is just past it.
  world.RunSeconds(1.1f, 0.02f);
  EXPECT_EQ(builds, 1) << "not yet reloaded after 1.1 s";
  // The static field is read here because Instance() would create a new manager and hide that the
  // old one is gone.
  EXPECT_FALSE(LocalizationManager::instance) << "the old table went after 0.6 s";
  EXPECT_NE(FindObjectOfType<Fade>(true), nullptr);
  world.RunSeconds(0.16f, 0.02f);
  EXPECT_EQ(builds, 2) << "reloaded 1.2 s after the switch";
  WaitForTable();
  EXPECT_NE(LocalizationManager::Instance()->GetInstanceID(), oldManager) << "a fresh table";
  EXPECT_EQ(Text("кмч"), "km/h");
  EXPECT_TRUE(Problems().empty());
}

TEST_F(LangTest, GameTimeDrivesTheSwitchAndAMissingOverlayDoesNotStopIt) {
  UseMapScene(false);
  WaitForTable();
  FindObjectOfType<Lang>()->SetLanguage("English");
  // Two seconds of frames at scale 0 are longer than the whole 1.2 s switch, yet nothing moves.
  // Back at scale 1, 1.3 s is enough to finish it, without any Fade in the scene.
  Time::SetTimeScale(0);
  world.RunSeconds(2, 0.02f);
  EXPECT_EQ(builds, 1) << "game-time waits stand still while paused";
  Time::SetTimeScale(1);
  world.RunSeconds(1.3f, 0.02f);
  EXPECT_EQ(builds, 2);
  WaitForTable();
  EXPECT_EQ(Text("кмч"), "km/h");
}

}  // namespace
}  // namespace zelv
