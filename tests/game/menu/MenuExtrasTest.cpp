// The menu's extras: the backdrop's pictures in turn, the changelog once per new
// entry, the build label, and the warning for devices the game does not suit.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"
#include "game/menu/Changelog.h"
#include "game/menu/MenuFonImages.h"
#include "game/menu/MenuGameVersion.h"
#include "game/menu/UncompatibleDeviceInformer.h"
#include "game/storage/FilePrefs.h"

namespace zelv {
namespace {

// Runs the menu components against hand-filled texts and empty settings, without loading a scene
// or a language file.
class MenuExtrasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings are cleared on both sides of a test, since the changelog test stores a count that
    // would otherwise carry over.
    FilePrefs::DeleteAll();
    FilePrefs::ResetForTests();
  }
  void TearDown() override {
    FilePrefs::DeleteAll();
    FilePrefs::ResetForTests();
  }
  // A language table in place, as a menu scene has it once loaded.
  void Table(std::initializer_list<std::pair<const char*, const char*>> texts) {
    // Fills the manager directly and marks it ready, so components find their texts at once
    // without Lang or a file read.
    auto* m = LocalizationManager::Instance();
    for (auto& [k, v] : texts) m->localizedText[k] = v;
    m->isInitialized = true;
  }
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest frame count, since the float division may land just under a
    // whole number and the cast would then lose a frame. For example, 3.9 s is 78 frames of 0.05
    // s.
    for (int i = 0; i < static_cast<int>(s / 0.05f + 0.5f); ++i) world.RunFrame(0.05f);
  }
  World world;
};

TEST_F(MenuExtrasTest, BackdropPicturesStayTheSlidersWholeSecondsPlusTheTransition) {
  Table({{"фон", "Смена фона каждые"}, {"секунды", "секунд"}});
  GameObject* root = GameObject::CreateWith<RectTransform>("Backdrop");
  // Kept inactive while the pictures, overlay, slider and label are attached, so the component
  // first wakes with all of them in place.
  root->SetActive(false);
  for (int i = 0; i < 3; ++i) GameObject::CreateWith<RectTransform>("Fon" + std::to_string(i), root->transform())->AddComponent<Image>();
  GameObject* overlay = GameObject::CreateWith<RectTransform>("Perehod");
  overlay->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0));
  auto* animator = overlay->AddComponent<Animator>();
  auto* fon = root->AddComponent<MenuFonImages>();
  fon->perehod = overlay;
  fon->speed = GameObject::CreateWith<RectTransform>("Speed")->AddComponent<Slider>();
  // The maximum is raised first, so that 4.7 lies within the slider's range when it is set.
  fon->speed->SetMaxValue(30);
  fon->speed->SetValue(4.7f);
  fon->speedLabel = GameObject::CreateWith<RectTransform>("Label")->AddComponent<Text>();
  root->SetActive(true);
  world.RunFrame(0.05f);
  ASSERT_EQ(fon->images.size(), 3u);
  // The pictures are gone through from the last index down to 0, starting with the one on top.
  EXPECT_EQ(fon->currentFon, 2);
  EXPECT_EQ(fon->speedLabel->text(), "Смена фона каждые 4.7 секунд");
  // 4 s (4.7 truncated), then 1 s of darkening: the top picture goes.
  Seconds(3.9f);
  // Checked at 3.9 s and again at 4.1 s, which brackets the 4 s wait. An untruncated 4.7 s would
  // leave "Out" unset at the second check.
  EXPECT_FALSE(animator->GetBool("Out"));
  Seconds(0.2f);
  EXPECT_TRUE(animator->GetBool("Out"));
  EXPECT_TRUE(fon->images[2]->enabled());
  Seconds(1.0f);
  // At about 5.1 s the darkening, which began at 4 s, is over. The picture is switched off while
  // the overlay hides it, and "In" then clears the view.
  EXPECT_FALSE(fon->images[2]->enabled());
  EXPECT_EQ(fon->currentFon, 1);
  EXPECT_TRUE(animator->GetBool("In"));
  // The next change 1 s of clearing + 4 s + 1 s later: six seconds a picture.
  Seconds(5.7f);
  // About 10.8 s in; the next picture is due to go at 5 + 6 = 11 s, and the following check at
  // about 11.2 s finds it gone.
  EXPECT_TRUE(fon->images[1]->enabled());
  Seconds(0.4f);
  EXPECT_FALSE(fon->images[1]->enabled());
  // After the last picture the whole stack comes back.
  Seconds(6.0f);
  // The third turn ends at about 17 s and the clock stands near 17.2 s; the extra frame allows for
  // the restored stack.
  world.RunFrame(0.05f);
  EXPECT_EQ(fon->currentFon, 2);
  for (auto& i : fon->images) EXPECT_TRUE(i->enabled());
}

TEST_F(MenuExtrasTest, ChangelogOpensOncePerNewEntryNewestFirst) {
  Table({{"e1", "first"}, {"e2", "second"}, {"e3", "third"}, {"e4", "fourth"}, {"e5", "fifth"}, {"e6", "sixth"}});
  // Opens a changelog as a scene would: entries and text are set while the window is inactive, and
  // activating it makes the component decide at once, so the callers need no frame.
  auto open = [&](std::vector<std::string> entries) {
    GameObject* w = GameObject::CreateWith<RectTransform>("Changelog");
    w->SetActive(false);
    auto* c = w->AddComponent<Changelog>();
    c->changelog = std::move(entries);
    c->text = GameObject::CreateWith<RectTransform>("Text", w->transform())->AddComponent<Text>();
    w->SetActive(true);
    return c;
  };
  const std::vector<std::string> five = {"e1", "e2", "e3", "e4", "e5"};
  Changelog* first = open(five);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  // What is stored is the number of entries shown, not their names, so the list must grow for the
  // window to open again.
  EXPECT_EQ(FilePrefs::GetInt("ChangelogReaded", 0), 5);
  // Entries are written from the end of the list, each followed by a space and two line breaks,
  // the last one included.
  EXPECT_EQ(first->text->text(), "fifth \n\nfourth \n\nthird \n\nsecond \n\nfirst \n\n");
  FilePrefs::ResetForTests();  // the next start reads the file again
  EXPECT_FALSE(open(five)->gameObject()->activeSelf());
  std::vector<std::string> six = five;
  six.push_back("e6");
  // Six entries against a stored count of five reopen the window, and the count moves up to six.
  EXPECT_TRUE(open(six)->gameObject()->activeSelf());
  EXPECT_EQ(FilePrefs::GetInt("ChangelogReaded", 0), 6);
}

TEST_F(MenuExtrasTest, BuildLabelNamesTheVersionAndTheBuildType) {
  EXPECT_STREQ(MenuGameVersion::Letter(MenuGameVersion::BuildType::Alpha), "a");
  EXPECT_STREQ(MenuGameVersion::Letter(MenuGameVersion::BuildType::Beta), "b");
  EXPECT_STREQ(MenuGameVersion::Letter(MenuGameVersion::BuildType::Release), "r");
  Table({{"сборка", "Build"}});
  GameObject* g = GameObject::CreateWith<RectTransform>("Version");
  g->AddComponent<Text>();
  // The type is set before the first frame, in which the label is written to the Text on the same
  // object.
  g->AddComponent<MenuGameVersion>()->type = MenuGameVersion::BuildType::Beta;
  world.RunFrame(0.05f);
  EXPECT_EQ(g->GetComponent<Text>()->text(), "Build: " + Application::version() + "_b");
}

TEST_F(MenuExtrasTest, OnlyDevicesTheGameDoesNotSuitSeeTheWarning) {
  struct Case {
    const char* arch;
    const char* gpu;
    const char* api;
    bool warn;
  };
  const Case cases[] = {
      {"aarch64", "Adreno (TM) 650", "OpenGL ES 3.2 V@0502.0", false},
      {"aarch64", "Mali-G78", "Vulkan 1.1", false},
      {"aarch64", "Mali-400", "OpenGL ES 2.0", true},
      {"armv7l", "Adreno (TM) 506", "OpenGL ES 3.2", true},  // a 32-bit phone
      {"x86_64", "AMD Radeon RX 6600", "OpenGL 4.6 (Core Profile) Mesa 23.1", false},
      {"x86_64", "Intel(R) HD Graphics 3000", "OpenGL 3.1 Mesa 20.0", true},
      {"x86_64", "llvmpipe (LLVM 15.0.6, 256 bits)", "OpenGL 4.5 (Core Profile) Mesa 22.3.6", true},
      {"x86_64", "null", "", false},  // headless: nothing is drawn, nothing is judged
  };
  // Neighbouring cases separate the reasons: a 64-bit phone is refused for OpenGL ES 2.0, while a
  // 32-bit one is refused despite 3.2. On a PC, OpenGL 3.1 is too old, and llvmpipe is refused
  // although it reports 4.5, because it draws in software.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arch) + " " + c.gpu + " " + c.api);
    EXPECT_EQ(UncompatibleDeviceInformer::IsUnsupported({c.arch, c.gpu, c.api}), c.warn);
  }
  // In a headless run the window stays as the scene has it: closed.
  GameObject* window = GameObject::Create("Warning");
  window->SetActive(false);
  // The window starts closed, so the check proves that the component does not open it when there
  // is no real graphics device.
  GameObject::Create("Check")->AddComponent<UncompatibleDeviceInformer>()->informWindow = window;
  world.RunFrame(0.05f);
  EXPECT_FALSE(window->activeSelf());
}

}  // namespace
}  // namespace zelv
