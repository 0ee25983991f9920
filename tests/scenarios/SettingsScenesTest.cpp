// The shipped settings screens and driving screen, headless: the settings window is
// reached from a map's pause menu and from the main menu, its changes are stored, every
// label of it and of the driving screen is in the player's language in all six, and
// every control and text keeps its size on a 1280 x 720 screen, a small 800 x 480 one
// and a dense 2400 x 1080 phone at 400 dpi.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "engine/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SteeringWheel.h"
#include "game/GameStart.h"
#include "game/fleet/SpawnerRemover.h"
#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "game/menu/MenuScreens.h"
#include "game/menu/PauseMenu.h"
#include "game/settings/CamSettings.h"
#include "game/settings/SettingsTabs.h"
#include "game/settings/Volume.h"
#include "game/storage/FilePrefs.h"
#include "game/ui/WindowsUI.h"
#include "game/vehicle/Controller.h"
#include "game/vehicle/Tram.h"
#include "tests/game/storage/StoreTestSupport.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

const char* const kLanguages[] = {"Russian", "Ukrainian", "Belorussian", "English", "German", "Polish"};

// The screens every size check runs on: the 1280 x 720 reference, a small phone, a dense phone.
struct ScreenSize {
  int w, h;
  float dpi;
  float minPixels;  // 48 at the 1280 x 720 reference, whatever the scale elsewhere
  std::string Name() const {
    return std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(dpi) + " dpi";
  }
};
const ScreenSize kScreenSizes[] = {{1280, 720, 0, 48}, {800, 480, 0, 0}, {2400, 1080, 400, 0}};

Rect ScreenRect(const Transform* t) {
  const auto* r = dynamic_cast<const RectTransform*>(t);
  if (!r) return {};
  Vector3 c[4];
  r->GetWorldCorners(c);
  return Rect::MinMax(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                      std::max(c[0].y, c[2].y));
}

std::string PathOf(const GameObject* g) {
  std::string p = g->name;
  for (const Transform* t = g->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

class SettingsScenesTest : public testing::StoreTest {
 protected:
  void TearDown() override {
    Screen::SetDpi(0);
    Screen::SetSize(1280, 720);
    StoreTest::TearDown();
  }
  void Open(const std::string& scene) {
    Screen::SetSize(1280, 720);
    std::string error;
    ASSERT_TRUE(GameStart::Run(GameStartOptions::ForScene(scene), &error)) << error;
    // Past the map's loading overlay, with the language table read off the main thread.
    for (int i = 0; i < 200 || LocalizationManager::Instance()->isLoading(); ++i) {
      Frame();
      if (i > 5000) break;
    }
  }
  void Frame() {
    world.RunFrame(0.02f);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  // A click at a point of the screen (origin bottom left).
  void Click(Vector2 p) {
    Input::system().SetMousePosition(p);
    Input::system().QueueMouseButton(0, true);
    Frame();
    Input::system().QueueMouseButton(0, false);
    Frame();
  }
  void ClickOn(const GameObject* g) { Click(ScreenRect(g->transform()).center()); }
  GameObject* Find(const std::string& path) { return world.activeScene()->Find(path); }
  void Pause() {
    Input::system().QueueKey(KeyCode::Escape, true);
    Input::system().QueueKey(KeyCode::Escape, false);
    Frame();
  }
  GameObject* OpenMapSettings() {
    Pause();
    GameObject* button = Find("PauseMenu/Panel/ButtonsView/Viewport/Buttons/Settings");
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    ClickOn(button);
    return Find("PauseMenu/Panel/SettingsWindow");
  }
  // The pages of a settings window, by tab, each shown in turn.
  template <class Fn>
  void ForEachPage(GameObject* window, Fn fn) {
    auto* tabs = window->GetComponentInChildren<SettingsTabs>();
    ASSERT_NE(tabs, nullptr);
    for (const Ref<Button>& tab : tabs->tabs) {
      ClickOn(tab->gameObject());
      Frame();
      ASSERT_EQ(tabs->pages->current(), tab->gameObject()->name) << "a tab shows its page";
      fn(tab->gameObject()->name);
    }
  }
  std::vector<std::string> Problems() const {
    std::vector<std::string> out;
    for (const auto& m : log.messages) {
      if (m.type == LogType::Error || m.type == LogType::Exception || m.type == LogType::Assert) out.push_back(m.text);
    }
    return out;
  }

  // What breaks the size rules under `root` on the current screen: controls smaller
  // than `minPixels` (or than 9 mm with a reported density), shown texts under 12 px,
  // and two controls of the driving screen on top of each other.
  std::vector<std::string> SizeFaults(GameObject* root, float minPixels, bool overlaps) {
    std::vector<std::string> faults;
    std::vector<std::pair<std::string, Rect>> targets;
    auto target = [&](const Component* c) {
      if (!c->isActiveAndEnabled() || !c->transform()->IsChildOf(root->transform())) return;
      const Rect r = ScreenRect(c->transform());
      const float side = std::min(r.width, r.height);
      const float mm = Screen::dpiReported() ? side / Screen::dpi() * 25.4f : 99;
      if (side < minPixels - 0.5f || mm < 9 - 0.01f) {
        faults.push_back(PathOf(c->gameObject()) + ": " + std::to_string(side) + " px");
      }
      targets.emplace_back(PathOf(c->gameObject()), r);
    };
    for (Selectable* s : FindObjectsOfType<Selectable>()) target(s);
    for (Controller* c : FindObjectsOfType<Controller>()) target(c);
    for (SteeringWheel* w : FindObjectsOfType<SteeringWheel>()) target(w);
    for (Text* t : FindObjectsOfType<Text>()) {
      if (!t->isActiveAndEnabled() || t->text().empty() || !t->transform()->IsChildOf(root->transform())) continue;
      Canvas* canvas = t->GetComponentInParent<Canvas>();
      const float px = static_cast<float>(t->fontSize()) * (canvas ? canvas->rootCanvas()->scaleFactor() : 1);
      if (px < 12 - 0.01f) faults.push_back(PathOf(t->gameObject()) + " text: " + std::to_string(px) + " px");
    }
    if (overlaps) {
      for (size_t i = 0; i < targets.size(); ++i) {
        for (size_t j = i + 1; j < targets.size(); ++j) {
          const Rect both = targets[i].second.Intersect(targets[j].second);
          if (both.width > 0.5f && both.height > 0.5f) faults.push_back(targets[i].first + " over " + targets[j].first);
        }
      }
    }
    return faults;
  }
  void Resize(int w, int h, float dpi) {
    Screen::SetSize(w, h);
    Screen::SetDpi(dpi);
    Frame();
    Frame();
  }

  World world;
};

TEST_F(SettingsScenesTest, TheMapsPauseMenuOpensTheSettingsAndAChangeThereIsStoredAtOnce) {
  Open("FirstMap");
  GameObject* window = Find("PauseMenu/Panel/SettingsWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeInHierarchy()) << "closed until asked for";
  Pause();
  Frame();
  EXPECT_FALSE(window->activeInHierarchy()) << "the pause menu opens without it";
  Pause();
  window = OpenMapSettings();
  ASSERT_TRUE(window->activeInHierarchy());
  // The field of view slider, at its right end.
  auto* camera = window->GetComponentInChildren<CamSettings>();
  ASSERT_NE(camera, nullptr);
  const Rect fov = ScreenRect(camera->fov->transform());
  Click({fov.xMax() - 2, fov.center().y});
  EXPECT_EQ(FilePrefs::GetInt("FOV", 0), 100);
  EXPECT_EQ(camera->fovValue->text(), "Угол обзора: 100");
  ClickOn(Find("PauseMenu/Panel/SettingsWindow/Close"));
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(Problems().empty()) << Problems().front();
}

// The sound screen's model sliders are the volumes the cars read: every car of the map
// and every model the spawner can place has its volume on the screen.
TEST_F(SettingsScenesTest, EveryCarAndEverySpawnableModelHasItsVolumeOnTheSoundScreen) {
  Open("FirstMap");
  GameObject* window = OpenMapSettings();
  ASSERT_NE(window, nullptr);
  ForEachPage(window, [](const std::string&) {});
  auto* sound = window->GetComponentInChildren<Volume>(true);
  ASSERT_NE(sound, nullptr);
  std::set<std::string> onScreen;
  for (const TrollsVolumeProperties& p : sound->trollsVolumeProperties) onScreen.insert("Volume_" + p.trollName);
  auto* switcher = FindObjectOfType<Switcher>();
  ASSERT_NE(switcher, nullptr);
  ASSERT_FALSE(switcher->trams.empty());
  for (const Ref<Tram>& car : switcher->trams) {
    const std::string key = TramSound::ModelVolumeKey(*car);
    EXPECT_TRUE(onScreen.count(key)) << car->gameObject()->name << " reads " << key;
    EXPECT_FLOAT_EQ(FilePrefs::GetFloat(key, 0), 0.75f) << key;
  }
  auto* spawner = FindObjectOfType<SpawnerRemover>();
  ASSERT_NE(spawner, nullptr);
  for (const TramProperties& model : spawner->tramProperties) {
    EXPECT_TRUE(onScreen.count("Volume_" + model.tramName)) << model.tramName;
  }
}

TEST_F(SettingsScenesTest, TheMainMenusSettingsButtonOpensTheSameSettings) {
  FilePrefs::SetString("language", "English");
  FilePrefs::SetInt("ChangelogReaded", 99);
  Open("Menu");
  GameObject* window = Find("SettingsCanvas/SettingsWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeInHierarchy());
  // The intro plays over the menu at first; the button's own call, as a press makes it.
  Find("Menu/Side/Viewport/Content/Buttons/Settings")->GetComponent<Button>()->onClick.Invoke();
  Frame();
  EXPECT_TRUE(window->activeInHierarchy());
  EXPECT_EQ(Find("Menu/ScreensView/Viewport/Content/Screens")->GetComponent<MenuScreens>()->current(), "Settings") << "the backdrop's own speed";
  EXPECT_EQ(Find("SettingsCanvas/SettingsWindow/Title")->GetComponent<Text>()->text(), "Settings");
}

// Every text of the settings and of the driving screen comes from the language table
// in each language: none is missing ("noloc").
TEST_F(SettingsScenesTest, EveryLabelIsInThePlayersLanguageInAllSix) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    FilePrefs::SetString("language", language);
    Open("FirstMap");
    ASSERT_TRUE(LocalizationManager::Instance()->isInitialized);
    auto missing = [&](GameObject* root) {
      std::vector<std::string> out;
      for (Text* t : FindObjectsOfType<Text>()) {
        if (t->isActiveAndEnabled() && t->transform()->IsChildOf(root->transform()) &&
            t->text().find("noloc") != std::string::npos) {
          out.push_back(PathOf(t->gameObject()));
        }
      }
      return out;
    };
    // The driving screen with its help shown, and the repaint window.
    Find("DrivingInterface/KeysHint")->SetActive(true);
    Find("DrivingInterface/RepaintPicker")->SetActive(true);
    Frame();
    EXPECT_EQ(missing(Find("DrivingInterface")), std::vector<std::string>{});
    GameObject* window = OpenMapSettings();
    ASSERT_NE(window, nullptr);
    ForEachPage(window, [&](const std::string& page) {
      EXPECT_EQ(missing(Find("PauseMenu")), std::vector<std::string>{}) << page;
    });
  }
}

TEST_F(SettingsScenesTest, ControlsAndTextsKeepTheirSizeOnSmallAndDenseScreens) {
  Open("FirstMap");
  for (const ScreenSize& s : kScreenSizes) {
    SCOPED_TRACE(s.Name());
    Resize(s.w, s.h, s.dpi);
    EXPECT_EQ(SizeFaults(Find("DrivingInterface"), s.minPixels, true), std::vector<std::string>{});
    EXPECT_EQ(SizeFaults(Find("Speedometers"), s.minPixels, false), std::vector<std::string>{});
    // The steering helpers of the other control types take the same place.
    FilePrefs::SetInt("SteerType", 1);
    Frame();
    EXPECT_EQ(SizeFaults(Find("DrivingInterface"), s.minPixels, true), std::vector<std::string>{}) << "wheel";
    FilePrefs::SetInt("SteerType", 2);
    Frame();
    EXPECT_EQ(SizeFaults(Find("DrivingInterface"), s.minPixels, true), std::vector<std::string>{}) << "brake";
    FilePrefs::SetInt("SteerType", 0);
    Frame();
    // The repaint window over the driving screen.
    Find("DrivingInterface/RepaintPicker")->SetActive(true);
    Frame();
    EXPECT_EQ(SizeFaults(Find("DrivingInterface/RepaintPicker"), s.minPixels, false), std::vector<std::string>{});
    Find("DrivingInterface/RepaintPicker")->SetActive(false);
    Frame();
  }
  // The settings window on each of its pages.
  Resize(1280, 720, 0);
  GameObject* window = OpenMapSettings();
  ASSERT_NE(window, nullptr);
  for (const ScreenSize& s : kScreenSizes) {
    SCOPED_TRACE(s.Name());
    Resize(s.w, s.h, s.dpi);
    const Rect screen(0, 0, static_cast<float>(s.w), static_cast<float>(s.h));
    const Rect shown = ScreenRect(window->transform());
    EXPECT_EQ(shown.Intersect(screen), shown) << "the window fits the screen";
    ForEachPage(window, [&](const std::string& page) {
      EXPECT_EQ(SizeFaults(window, s.minPixels, false), std::vector<std::string>{}) << page;
    });
  }
}

// The pause menu on a short screen keeps its buttons' size: the panel (and the statistics
// window over it) fits the screen, and the buttons that do not fit scroll into view.
TEST_F(SettingsScenesTest, ThePauseMenuFitsEveryScreenAndItsButtonsScrollIntoReach) {
  Open("FirstMap");
  Pause();
  GameObject* panel = Find("PauseMenu/Panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->activeInHierarchy());
  auto* list = Find("PauseMenu/Panel/ButtonsView")->GetComponent<ScrollRect>();
  ASSERT_NE(list, nullptr);
  const Transform* buttons = Find("PauseMenu/Panel/ButtonsView/Viewport/Buttons")->transform();
  ASSERT_GE(buttons->childCount(), 6);
  const Transform* first = buttons->GetChild(0);
  const Transform* last = buttons->GetChild(buttons->childCount() - 1);
  GameObject* stats = Find("PauseMenu/Panel/StatsWindow");
  for (const ScreenSize& s : kScreenSizes) {
    SCOPED_TRACE(s.Name());
    Resize(s.w, s.h, s.dpi);
    const Rect screen(0, 0, static_cast<float>(s.w), static_cast<float>(s.h));
    const Rect shown = ScreenRect(panel->transform());
    EXPECT_EQ(shown.Intersect(screen), shown) << "the panel fits the screen";
    EXPECT_EQ(SizeFaults(panel, s.minPixels, false), std::vector<std::string>{});
    const Rect view = ScreenRect(list->transform());
    for (auto [end, button] : {std::pair{1.0f, first}, std::pair{0.0f, last}}) {
      list->SetVerticalNormalizedPosition(end);
      Frame();
      const Rect b = ScreenRect(button);
      EXPECT_EQ(b.Intersect(view), b) << button->gameObject()->name << " scrolls into view";
    }
    stats->SetActive(true);
    Frame();
    const Rect window = ScreenRect(stats->transform());
    EXPECT_EQ(window.Intersect(screen), window) << "the statistics window fits the screen";
    EXPECT_EQ(SizeFaults(stats, s.minPixels, false), std::vector<std::string>{});
    stats->SetActive(false);
  }
}

// The main menu and the first start's language choice keep the same floors: on a dense
// phone the menu's column and its screens scroll instead of shrinking, and the windows
// over it (the language choice, the changelog) fit the screen.
TEST_F(SettingsScenesTest, TheMainMenuKeepsItsSizesAndEveryPartScrollsIntoReach) {
  Open("Menu");
  GameObject* language = Find("FirstLanguage/Panel");
  GameObject* changelog = Find("Menu/Changelog/Window");
  ASSERT_NE(language, nullptr);
  ASSERT_NE(changelog, nullptr);
  Find("FirstLanguage")->SetActive(true);
  Find("Menu/Changelog")->SetActive(true);
  struct Scrolled {
    const char* view;
    const char* part;
  } parts[] = {{"Menu/Side", "Menu/Side/Viewport/Content/Buttons/Quit"},
               {"Menu/Side", "Menu/Side/Viewport/Content/Links/Rate"},
               {"Menu/ScreensView", "Menu/ScreensView/Viewport/Content/Screens/Maps/Start"},
               {"Menu/ScreensView", "Menu/ScreensView/Viewport/Content/Screens/Maps/Chooser"},
               {"FirstLanguage/Panel/List", "FirstLanguage/Panel/List/Viewport/Content/Languages/Polish"}};
  for (const ScreenSize& s : kScreenSizes) {
    SCOPED_TRACE(s.Name());
    Resize(s.w, s.h, s.dpi);
    const Rect screen(0, 0, static_cast<float>(s.w), static_cast<float>(s.h));
    EXPECT_EQ(SizeFaults(Find("Menu"), s.minPixels, false), std::vector<std::string>{});
    EXPECT_EQ(SizeFaults(Find("FirstLanguage"), s.minPixels, false), std::vector<std::string>{});
    for (GameObject* window : {language, changelog}) {
      const Rect shown = ScreenRect(window->transform());
      EXPECT_EQ(shown.Intersect(screen), shown) << PathOf(window) << " fits the screen";
    }
    for (const Scrolled& p : parts) {
      auto* view = Find(p.view)->GetComponent<ScrollRect>();
      GameObject* part = Find(p.part);
      ASSERT_NE(view, nullptr) << p.view;
      ASSERT_NE(part, nullptr) << p.part;
      // Somewhere along the view's range the whole control is on the screen.
      bool reached = false;
      Rect last;
      for (int x = 0; x <= 4 && !reached; ++x) {
        for (int y = 0; y <= 4 && !reached; ++y) {
          view->SetHorizontalNormalizedPosition(x / 4.0f);
          view->SetVerticalNormalizedPosition(y / 4.0f);
          Frame();
          last = ScreenRect(part->transform());
          const Rect v = ScreenRect(view->transform()).Intersect(screen);
          // A pixel of slack: the view's edge and the scrolled control's meet in floats.
          reached = last.x >= v.x - 1 && last.y >= v.y - 1 && last.x + last.width <= v.x + v.width + 1 &&
                    last.y + last.height <= v.y + v.height + 1;
        }
      }
      const Rect v = ScreenRect(view->transform());
      EXPECT_TRUE(reached) << p.part << " scrolls into view: " << last.x << "," << last.y << " " << last.width << "x"
                           << last.height << " in " << v.x << "," << v.y << " " << v.width << "x" << v.height;
    }
  }
}

// The driving screen's own ways for every keyboard action of the cab: the car buttons
// switch cars, and the way back to the controls after hiding them.
TEST_F(SettingsScenesTest, TouchHasAWayForTheCarSwitchAndBringsHiddenControlsBack) {
  Open("FirstMap");
  auto* switcher = FindObjectOfType<Switcher>();
  ASSERT_GT(switcher->trams.size(), 2u);
  const int first = switcher->currentTram;
  ClickOn(Find("DrivingInterface/Status/Cars/Next"));
  EXPECT_EQ(switcher->currentTram, first + 1);
  ClickOn(Find("DrivingInterface/Status/Cars/Previous"));
  EXPECT_EQ(switcher->currentTram, first);
  GameObject* controls = Find("DrivingInterface/MobileControls");
  testing::Press(KeyCode::O);
  Frame();
  ASSERT_FALSE(controls->activeSelf()) << "hidden with the keyboard";
  ClickOn(Find("DrivingInterface/Status/Tools/ShowControls"));
  EXPECT_TRUE(controls->activeSelf()) << "brought back by touch";
  // The collector and the bot driver have buttons of their own.
  Tram* car = switcher->current();
  const bool up = car->animParts.pantUp;
  ClickOn(Find("DrivingInterface/MobileControls/Buttons/Collector"));
  Frame();
  EXPECT_NE(car->animParts.pantUp, up);
  ClickOn(Find("DrivingInterface/MobileControls/Buttons/Bot"));
  EXPECT_TRUE(car->AI);
}

}  // namespace
}  // namespace zelv
