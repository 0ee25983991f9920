// The camera, sound, vegetation, options and controls screens over a settings file of
// their own: what a fresh install creates and shows, every change stored at once and
// shown again at the next start, and the labels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/settings/CamSettings.h"
#include "game/settings/ControlSettings.h"
#include "game/settings/OtherSettings.h"
#include "game/settings/StartSettings.h"
#include "game/settings/VegParam.h"
#include "game/settings/Volume.h"
#include "game/vehicle/Controller.h"
#include "tests/game/settings/SettingsTestSupport.h"

namespace zelv {
namespace {

// Each builder creates its screen inactive, attaches the widgets and entries, and calls Open()
// last, so the component wakes with its fields filled in. Widgets get their starting values
// without a notification, so setting them up is not taken for a player's change. The returned
// pointers belong to the current world: after Restart() the screens have to be built again.
class SettingsScreensTest : public testing::SettingsFixture {
 protected:
  // The camera screen with its scene values (those of the shipped screen).
  CamSettings* Camera() {
    GameObject* g = MakeScreen("Camera");
    auto* s = g->AddComponent<CamSettings>();
    s->rdist = MakeSlider("RenderDistance", 100, 1500, 500);
    s->fov = MakeSlider("FOV", 30, 100, 60);
    // Not limited to whole numbers, unlike the two sliders above, so a value such as 10.5 reaches
    // the screen unrounded and the rounding under test is the screen's own.
    s->sensitivity = MakeSlider("Sensitivity", 1, 30, 10, false);
    s->rdistValue = MakeText("RenderDistanceLabel");
    s->fovValue = MakeText("FovLabel");
    s->sensitivityValue = MakeText("SensitivityLabel");
    s->postEffects = MakeToggle("PostEffects", true);
    Open(g);
    return s;
  }
  Volume* Sound() {
    GameObject* g = MakeScreen("Sound");
    auto* s = g->AddComponent<Volume>();
    for (const char* model : {"T3SU", "ZiU-9"}) {
      // The slider is built at 0.5 and the entry's default is 0.75. The gap lets a test tell
      // whether the screen showed the stored value or kept the one from the scene.
      s->trollsVolumeProperties.push_back({model, MakeSlider(model, 0, 1, 0.5f, false), 0.75f});
    }
    for (const char* group : {"Doors", "Interface"}) {
      s->otherVolumeProperties.push_back({group, MakeSlider(group, 0, 1, 0.5f, false), 1});
    }
    Open(g);
    return s;
  }
  OtherSettings* Options(std::vector<std::pair<std::string, bool>> options) {
    GameObject* g = MakeScreen("Options");
    auto* s = g->AddComponent<OtherSettings>();
    // The toggle is built off whatever the default says; the default travels in the entry, and it
    // is up to the screen to show it.
    for (const auto& [key, on] : options) s->otherSettings.push_back({key, MakeToggle(key), on, 0});
    Open(g);
    return s;
  }
};

TEST_F(SettingsScreensTest, AFreshInstallGetsEveryDefaultAndTheScreensShowIt) {
  // No frame runs before the checks below, so the component has to write the three camera keys
  // while it is being added, ahead of any screen.
  GameObject::Create("Start")->AddComponent<StartSettings>();
  for (auto [key, value] : {std::pair{"RenderDistance", 500}, {"FOV", 60}, {"Sensitivity", 10}}) {
    EXPECT_EQ(FilePrefs::GetInt(key, 0), value) << key << " after the first scene";
  }
  CamSettings* camera = Camera();
  Volume* sound = Sound();
  GameObject* veg = MakeScreen("Vegetation");
  auto* vegetation = veg->AddComponent<VegParam>();
  vegetation->disableVegetation = MakeDropdown("Vegetation", 4);
  Open(veg);
  Options({{"Mirrors", true}, {"EnableFPS", false}});
  Frame();
  EXPECT_FALSE(camera->postEffects->interactable());
  EXPECT_FALSE(camera->postEffects->isOn()) << "usePE 0";
  EXPECT_EQ(vegetation->disableVegetation->value(), 3);
  EXPECT_EQ(sound->trollsVolumeProperties[0].volumeSlider->value(), 0.75f) << "the stored default, not the scene's";
  EXPECT_EQ(sound->otherVolumeProperties[1].volumeSlider->value(), 1.0f);

  Restart();  // all of it is in the file
  // The fallback -1 differs from every expected value, so a key missing from the file fails the
  // check. With 0 as the fallback, an absent EnableFPS would look the same as a stored 0.
  for (auto [key, value] : {std::pair{"RenderDistance", 500}, {"FOV", 60}, {"Sensitivity", 10},
                            {"DisableVegetation", 3}, {"Mirrors", 1}, {"EnableFPS", 0}}) {
    EXPECT_EQ(FilePrefs::GetInt(key, -1), value) << key;
  }
  for (auto [key, value] : {std::pair{"Volume_T3SU", 0.75f}, {"Volume_ZiU-9", 0.75f}, {"Volume_Doors", 1.0f},
                            {"Volume_Interface", 1.0f}}) {
    EXPECT_EQ(FilePrefs::GetFloat(key, -1), value) << key;
  }
}

TEST_F(SettingsScreensTest, EveryChangeIsStoredAtOnceAndShownAtTheNextStart) {
  CamSettings* camera = Camera();
  Volume* sound = Sound();
  OtherSettings* options = Options({{"EnableFPS", false}, {"Markers", true}});
  Frame();
  // SetValue notifies the screen, as a drag by the player would. 812 and 75 are whole and inside
  // their ranges, so the slider neither rounds nor clamps them.
  camera->rdist->SetValue(812);
  camera->fov->SetValue(75);
  sound->otherVolumeProperties[0].volumeSlider->SetValue(0.25f);
  options->otherSettings[0].toggle->SetIsOn(true);
  options->otherSettings[1].toggle->SetIsOn(false);
  // Stored by the change itself: a restart now (a crash) loses nothing.
  Restart();
  // The builders put the sliders back at 500, 60 and 0.5 and pass the same defaults, so the
  // changed values seen below can come only from the file.
  camera = Camera();
  sound = Sound();
  options = Options({{"EnableFPS", false}, {"Markers", true}});
  Frame();
  EXPECT_EQ(camera->rdist->value(), 812);
  EXPECT_EQ(camera->fov->value(), 75);
  EXPECT_EQ(sound->otherVolumeProperties[0].volumeSlider->value(), 0.25f);
  EXPECT_TRUE(options->otherSettings[0].toggle->isOn());
  EXPECT_EQ(options->otherSettings[0]._value, 1);
  EXPECT_FALSE(options->otherSettings[1].toggle->isOn()) << "the stored choice, not the default";
}

TEST_F(SettingsScreensTest, CameraLabelsShowTheValueTheStandardFieldOfViewAndTheRoundedSensitivity) {
  Words({{"дальностьпрорисовки", "Дальность прорисовки:"}, {"уголобзора", "Угол обзора:"},
         {"чувствительностькамеры", "Чувствительность камеры:"}, {"стандарт", "Стандарт"}});
  CamSettings* camera = Camera();
  Frame();
  // 60 is the standard value and gets the word in brackets; at 61 the brackets have to disappear,
  // so a change rebuilds the whole label.
  EXPECT_EQ(camera->fovValue->text(), "Угол обзора: 60 (Стандарт)");
  EXPECT_EQ(camera->rdistValue->text(), "Дальность прорисовки: 500");
  camera->fov->SetValue(61);
  EXPECT_EQ(camera->fovValue->text(), "Угол обзора: 61");
  struct Case {
    float slider;
    int stored;
  } cases[] = {{10.5f, 10}, {11.5f, 12}, {12.4f, 12}};  // halves to even
  // Halves go to the even neighbour: 10.5 is stored as 10 and 11.5 as 12, where rounding halves up
  // would give 11 for the first. The label must show the stored integer, not the slider's
  // fraction.
  for (const Case& c : cases) {
    camera->sensitivity->SetValue(c.slider);
    EXPECT_EQ(FilePrefs::GetInt("Sensitivity", 0), c.stored) << c.slider;
    EXPECT_EQ(camera->sensitivityValue->text(), "Чувствительность камеры: " + std::to_string(c.stored));
  }
}

TEST_F(SettingsScreensTest, TheCollisionOptionHoldsForTheProcessFromTheStoredChoice) {
  // The rule lives in Physics for the whole process, so a value left on by an earlier test would
  // spoil this one. The test stops at once in that case.
  ASSERT_FALSE(Physics::GetIgnoreLayerCollision(OtherSettings::kTrollLayer, OtherSettings::kTrollLayer));
  OtherSettings* options = Options({{"DisableTrollCollisions", false}});
  Frame();
  options->otherSettings[0].toggle->SetIsOn(true);
  EXPECT_EQ(FilePrefs::GetInt("DisableTrollCollisions", 0), 1);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 6));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(6, 0)) << "only the vehicles' bodies with each other";
  // The next start applies the stored choice before any screen was opened.
  Physics::IgnoreLayerCollision(6, 6, false);
  // The rule was switched off by hand just before, so what holds after ApplyCollisionRule() comes
  // from the stored 1 and not from the toggle pressed earlier.
  Restart();
  OtherSettings::ApplyCollisionRule();
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 6));
  // A toggle already on shows it, and switching it off brings the collisions back.
  options = Options({{"DisableTrollCollisions", true}});
  Frame();
  EXPECT_TRUE(options->otherSettings[0].toggle->isOn());
  options->otherSettings[0].toggle->SetIsOn(false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(6, 6));
}

TEST_F(SettingsScreensTest, TheControlsScreenStoresTheControlTypeAndTheHandleSpeedAndListsTheKeys) {
  Words({{"чувствительностьконтроллера", "Скорость контроллера:"}, {"двери", "Двери"}, {"геймпад", "геймпад"},
         {"клавишаследующийвагон", "Следующий вагон"}});
  GameObject* g = MakeScreen("Controls");
  auto* controls = g->AddComponent<ControlSettings>();
  controls->steerType = MakeDropdown("SteerType", 3);
  controls->handleSensitivity = MakeSlider("HandleSensitivity", 25, 200, 100);
  controls->handleSensitivityValue = MakeText("HandleSensitivityLabel");
  controls->bindings = MakeText("Bindings");
  Open(g);
  Frame();
  EXPECT_EQ(FilePrefs::GetInt("SteerType", -1), 0);
  EXPECT_EQ(FilePrefs::GetInt("HandleSensitivity", -1), 100);
  EXPECT_EQ(controls->handleSensitivityValue->text(), "Скорость контроллера: 100%");
  const std::string& keys = controls->bindings->text();
  EXPECT_NE(keys.find("Двери: Q   · геймпад A"), std::string::npos) << keys;
  EXPECT_NE(keys.find("Следующий вагон: Tab   · геймпад RB"), std::string::npos) << keys;
  // The lines are joined without a newline at the end, so n bindings give n - 1 newlines; the + 1
  // turns that into the number of lines.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), '\n') + 1, static_cast<long>(ControlSettings::Bindings().size()));
  controls->steerType->SetValue(2);
  controls->handleSensitivity->SetValue(200);
  EXPECT_EQ(FilePrefs::GetInt("SteerType", -1), 2);
  EXPECT_EQ(controls->handleSensitivityValue->text(), "Скорость контроллера: 200%");
  Restart();
  EXPECT_EQ(FilePrefs::GetInt("HandleSensitivity", -1), 200);
}

// The handle follows the keys (and the pad, and the on-screen arrows) faster or slower
// with the handle speed: the setting is read where the handle moves, not only stored.
TEST_F(SettingsScreensTest, TheHandleSpeedScalesHowFastTheHandleFollowsTheAxis) {
  // 100 percent moves the angle by 90 a second, so 0.1 s gives 9; 200 doubles it to 18 and 25
  // quarters it to 2.25. 1000 would give 90 but is held at four times the normal speed, 36.
  struct Case {
    const char* stored;  // nullptr: absent
    float angle;         // after one 0.1 s frame with the axis at full power
  } cases[] = {{nullptr, 9}, {"100", 9}, {"200", 18}, {"25", 2.25f}, {"1000", 36}};  // 4 times at most
  for (const Case& c : cases) {
    // Fresh stores still read the same file, so a value from the case before stays there until it
    // is overwritten. The case without a value has to come first for that reason.
    Restart();
    if (c.stored) FilePrefs::SetString("HandleSensitivity", c.stored);
    GameObject* g = GameObject::CreateWith<RectTransform>("Handle");
    auto* handle = g->AddComponent<Controller>();
    handle->handle = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("Graphic", g->transform())->transform());
    Frame();
    VirtualInput::SetAxis("Vertical", 1);
    Frame(0.1f);
    EXPECT_NEAR(handle->currentAngle, c.angle, 1e-3f) << (c.stored ? c.stored : "absent");
  }
}

}  // namespace
}  // namespace zelv
