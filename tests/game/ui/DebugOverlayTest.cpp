// The driving screen's view of the player's car: the frame counter, the debug text and
// the state icons, the route label, the frame-rate label and its option, the controls
// hidden while the bot drives, the notice of why the car cannot move, and the debug
// time scale.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "game/storage/FilePrefs.h"
#include "game/ui/DebugInfo.h"
#include "game/ui/DrivingNotice.h"
#include "game/ui/FPS.h"
#include "game/ui/GameSpeed.h"
#include "game/ui/MobileControlsUI.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

// The counter sums real frame times and publishes a count when a second is full. Each batch of
// frames here adds up to one second, so every interval starts empty and holds a single frame rate;
// an extra frame in between would shift all the later counts.
TEST(FrameCounterTest, CountsEveryFrameInRealTimeAndChangesOncePerSecond) {
  World world;
  EXPECT_FALSE(FPS::Running());
  FPS::EnsureStarted();
  ASSERT_TRUE(FPS::Running());
  for (int i = 1; i <= 59; ++i) world.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(FPS::fps, 0) << "the first second is not over";
  world.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(FPS::GetFramerate(), 60) << "60 frames adding up to 1 s";
  // 20 frames of 1/30 s are only 0.67 s, so the old value must still stand; the 10 that follow
  // complete the second.
  for (int i = 0; i < 20; ++i) world.RunFrame(1.0f / 30.0f);
  EXPECT_EQ(FPS::fps, 60) << "stays until the next interval closes";
  for (int i = 0; i < 10; ++i) world.RunFrame(1.0f / 30.0f);
  EXPECT_EQ(FPS::fps, 30);
  // Paused: frames go on in real time, and so does the counter.
  Time::SetTimeScale(0);
  for (int i = 0; i < 40; ++i) world.RunFrame(1.0f / 40.0f);
  EXPECT_EQ(FPS::fps, 40);
  Time::SetTimeScale(1);
  // Whatever the scene: it hooks the world's update sequence, not a scene object.
  SceneEntry other;
  other.name = "Other";
  other.path = "scenes/Other.json";
  other.build = [](Scene&) { return true; };
  SceneManager::SetBuildList({other});
  // Loading the scene runs no frame, so the next 25 frames fill a fresh second.
  SceneManager::LoadScene("Other");
  ASSERT_EQ(SceneManager::GetActiveScene().name, "Other");
  for (int i = 0; i < 25; ++i) world.RunFrame(1.0f / 25.0f);
  EXPECT_EQ(FPS::fps, 25);
}

// The rows sit on both sides of each limit: 59 is still green and 58 yellow, 29 still yellow and
// 28 red.
TEST(FrameCounterTest, TheRateLabelIsGreenFrom59YellowFrom29AndRedBelow) {
  struct Case {
    int fps;
    Color color;
  } cases[] = {{60, {0, 1, 0, 1}}, {59, {0, 1, 0, 1}}, {58, {1, 0.92156863f, 0.015686275f, 1}},
               {29, {1, 0.92156863f, 0.015686275f, 1}}, {28, {1, 0, 0, 1}}, {0, {1, 0, 0, 1}}};
  for (const Case& c : cases) EXPECT_EQ(DebugInfo::FpsColor(c.fps), c.color) << c.fps;
}

// A map with one car (kept still: its own steps would change what the test sets) and
// the driving screen's overlay.
class DebugOverlayTest : public ::testing::Test {
 protected:
  // Builds the car first and the overlay second, so that the switcher and its current car exist
  // when the overlay is activated. The car is never started.
  DebugOverlayTest() {
    FilePrefs::ResetForTests();
    FilePrefs::DeleteKey("EnableFPS");
    LocalizationManager* table = LocalizationManager::Instance();
    for (auto [key, text] : std::vector<std::pair<const char*, const char*>>{
             {"модель", "Модель"}, {"скорость", "Скорость"}, {"кмч", "км/ч"}, {"состояниештанг", "Штанги"},
             {"штангиподключены", "подняты"}, {"штангинеподключены", "опущены"}, {"состояниедверей", "Двери"},
             {"двериоткрыты", "открыты"}, {"дверизакрыты", "закрыты"}, {"управление", "Управление"},
             {"автоматическое", "автоматическое"}, {"ручное", "ручное"}, {"поворотники", "Поворотники"},
             {"левые", "левые"}, {"правые", "правые"}, {"выключены", "выключены"}, {"аварийка", "аварийка"},
             {"маршруттроллейбуса", "Маршрут"}, {"координаты", "Координаты"}}) {
      // The keys are the ones the overlay looks up; the texts on the right are what the tests
      // expect to read on screen.
      table->localizedText[key] = text;
    }
    // The table is filled by hand, so it also has to be marked as ready by hand.
    table->isInitialized = true;
    GameObject* map = GameObject::Create("Switcher");
    switcher = map->AddComponent<Switcher>();
    testing::CarPlan plan;
    plan.name = "T3SU (4)";
    plan.parent = map->transform();
    car = testing::BuildCar(plan);
    // Only the tram's own object is renamed, which gives the test two names to tell apart: the
    // model line shows T3SU, while the car label keeps T3SU (4).
    car.tram->gameObject()->name = "T3SU";
    switcher->trams.emplace_back(car.tram);
    switcher->currentTram = 0;

    GameObject* ui = GameObject::CreateWith<RectTransform>("Debug");
    // Kept inactive while the labels and icons are assigned, so that nothing run on activation
    // meets a null reference.
    ui->SetActive(false);
    ui->AddComponent<Text>();
    debug = ui->AddComponent<DebugInfo>();
    auto text = [](const char* name) { return GameObject::CreateWith<RectTransform>(name)->AddComponent<Text>(); };
    auto icon = [](const char* name) { return GameObject::CreateWith<RectTransform>(name)->AddComponent<Image>(); };
    debug->routeLabel = text("Route");
    debug->fps = text("FrameRate");
    debug->carLabel = text("Car");
    debug->control = icon("Control");
    debug->shtangi = icon("Collector");
    debug->doorsOpen = icon("DoorsOpen");
    debug->doorsClose = icon("DoorsClosed");
    debug->leftBlinker = icon("Left");
    debug->rightBlinker = icon("Right");
    ui->SetActive(true);
  }
  // The preferences are static, so a value left here would reach the tests that run later.
  ~DebugOverlayTest() override {
    FilePrefs::DeleteKey("EnableFPS");
    FilePrefs::ResetForTests();
  }
  void Frame() { world.RunFrame(0.02f); }

  World world;
  Switcher* switcher = nullptr;
  testing::Car car;
  DebugInfo* debug = nullptr;
};

// Compares the whole text at once, which fixes the order of the lines, the blank line after the
// frame rate and the number formats. The frame rate reads 0 because far less than a second has
// passed.
TEST_F(DebugOverlayTest, TheDebugTextGivesTheCarsStateLineByLine) {
  Tram& t = *car.tram;
  t.speed = 10;
  t.route = "";
  t.animParts.pantUp = true;
  // The values check rounding to two decimals: 12.345 is shown as 12.35 and -3.004 as -3.00.
  // Unlike these, the speed is cut, not rounded.
  car.prefab->transform()->SetPosition({12.345f, 0.5f, -3.004f});
  Frame();
  EXPECT_FALSE(debug->text->enabled()) << "hidden until F2";
  testing::Press(KeyCode::F2);
  Frame();
  EXPECT_TRUE(debug->text->enabled());
  EXPECT_EQ(debug->text->text(),
            "FPS: 0\n\n"
            "Модель: T3SU\n"
            "Скорость: 79 км/ч\n"  // 10 m/s x 3.6 x 2.2 = 79.2, cut to a whole number
            "Штанги: подняты\n"
            "Двери: закрыты\n"
            "Управление: ручное\n"
            "Поворотники: выключены\n"
            "Маршрут: -\n"
            "Координаты: (12.35, 0.50, -3.00)");
  EXPECT_EQ(debug->routeLabel->text(), "-") << "a car without a route";
  EXPECT_EQ(debug->carLabel->text(), "T3SU (4)") << "which car the player is in";
  // Shown, it follows the car; hidden and shown again, it tells what changed meanwhile.
  t.animParts.doorsOpened = true;
  // 5 x 3.6 x 2.2 = 39.6, which shows as 39; rounding would give 40.
  t.speed = 5;
  Frame();
  EXPECT_NE(debug->text->text().find("Двери: открыты\n"), std::string::npos) << debug->text->text();
  EXPECT_NE(debug->text->text().find("Скорость: 39 км/ч\n"), std::string::npos) << debug->text->text();
  testing::Press(KeyCode::F2);
  Frame();
  EXPECT_FALSE(debug->text->enabled());
  // Changed while the text is hidden, so the text shown by the next F2 must be built from the
  // car's present state and not from what was last displayed.
  t.route = "7";
  Frame();
  testing::Press(KeyCode::F2);
  Frame();
  EXPECT_NE(debug->text->text().find("Маршрут: 7\n"), std::string::npos) << debug->text->text();
}

// Each row writes the car's fields directly instead of using its toggles, so no row depends on the
// one before. The last two rows matter most: hazard lights turn both blinker icons green though
// neither blinker flag is set, while both flags without the hazard lights count as switched off.
TEST_F(DebugOverlayTest, TheIconsFollowTheCarEveryFrame) {
  const Color green(0, 1, 0, 1), red(1, 0, 0, 1), black(0, 0, 0, 1);
  struct Case {
    bool pantUp, doorsOpen, ai, left, right, hazard;
    const char* blinkers;
    Color collector, control, leftIcon, rightIcon;
  } cases[] = {
      {true, false, false, true, false, false, "левые", green, green, green, black},
      {false, true, true, false, true, false, "правые", red, red, black, green},
      {true, true, false, false, false, true, "аварийка", green, green, green, green},
      {true, false, false, true, true, false, "выключены", green, green, black, black},
  };
  Tram& t = *car.tram;
  for (const Case& c : cases) {
    t.animParts.pantUp = c.pantUp;
    t.animParts.doorsOpened = c.doorsOpen;
    t.AI = c.ai;
    t.lights.LeftBlinkerOn = c.left;
    t.lights.RightBlinkerOn = c.right;
    t.lights.avariyka = c.hazard;
    t.route = "7";
    Frame();
    EXPECT_EQ(debug->blinkers, c.blinkers);
    EXPECT_EQ(debug->shtangi->color(), c.collector) << c.blinkers;
    EXPECT_EQ(debug->control->color(), c.control) << c.blinkers;
    EXPECT_EQ(debug->leftBlinker->color(), c.leftIcon) << c.blinkers;
    EXPECT_EQ(debug->rightBlinker->color(), c.rightIcon) << c.blinkers;
    // The two door icons exclude each other: exactly one is enabled in each row.
    EXPECT_EQ(debug->doorsOpen->enabled(), c.doorsOpen);
    EXPECT_EQ(debug->doorsClose->enabled(), !c.doorsOpen);
    EXPECT_EQ(debug->AI, c.ai);
    EXPECT_EQ(debug->routeLabel->text(), "7");
  }
}

// Two clocks meet here: the counter runs on real time, while the label copies its value on game
// time. A pause therefore freezes the label but not the counter.
TEST_F(DebugOverlayTest, TheFrameRateLabelShowsOnlyWithItsOptionAndStandsStillWhilePaused) {
  Frame();
  EXPECT_FALSE(debug->fps->enabled()) << "EnableFPS absent";
  FilePrefs::SetInt("EnableFPS", 1);
  Frame();
  EXPECT_TRUE(debug->fps->enabled()) << "at the next fixed step";
  // 60 frames of 0.02 s make 1.2 s, enough for the counter to close a second of 50 frames. 50 lies
  // between 29 and 58, hence the yellow below.
  for (int i = 0; i < 60; ++i) Frame();  // a second at 50 frames a second
  EXPECT_EQ(debug->fps->text(), "50");
  EXPECT_EQ(debug->fps->color(), Color(1, 0.92156863f, 0.015686275f, 1));
  Time::SetTimeScale(0);
  for (int i = 0; i < 60; ++i) world.RunFrame(0.01f);  // 100 frames a second, paused
  EXPECT_EQ(debug->fps->text(), "50") << "refreshed on game time";
  Time::SetTimeScale(1);
  // The pause menu hides the driving interface while it is open; back, the label goes on.
  debug->gameObject()->SetActive(false);
  Frame();
  debug->gameObject()->SetActive(true);
  // 2.5 s lets the counter finish the second it was in, which mixes frame lengths, and then close
  // one made only of 0.01 s frames, 100 of them.
  for (int i = 0; i < 250; ++i) world.RunFrame(0.01f);  // a whole interval at 100 a second
  EXPECT_EQ(debug->fps->text(), "100") << "refreshed after the interface was hidden and shown";
  FilePrefs::SetInt("EnableFPS", 0);
  Frame();
  EXPECT_FALSE(debug->fps->enabled());
}

TEST_F(DebugOverlayTest, TheDrivingControlsHideWhileTheBotDrivesAndCarButtonsNeedCars) {
  GameObject* panel = GameObject::Create("ControlPanel");
  GameObject* g = GameObject::Create("MobileControls");
  // Inactive until its fields are set. On activation it finds the overlay and the switcher by
  // itself, as the two checks below show.
  g->SetActive(false);
  auto* ui = g->AddComponent<MobileControlsUI>();
  ui->elements.emplace_back(panel);
  ui->switchButton = GameObject::CreateWith<RectTransform>("Next")->AddComponent<Button>();
  ui->switchBackButton = GameObject::CreateWith<RectTransform>("Previous")->AddComponent<Button>();
  g->SetActive(true);
  EXPECT_EQ(ui->debug.get(), debug);
  EXPECT_EQ(ui->switcher.get(), switcher);
  // The overlay copies the car's flag in its frame step; the controls follow at the
  // fixed step after.
  car.tram->AI = true;
  Frame();
  Frame();
  EXPECT_FALSE(panel->activeSelf());
  car.tram->AI = false;
  Frame();
  Frame();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(ui->switchButton->interactable());
  // An empty car list must disable both switch buttons, since there is nothing to switch to.
  switcher->trams.clear();
  Frame();
  EXPECT_FALSE(ui->switchButton->interactable());
  EXPECT_FALSE(ui->switchBackButton->interactable());
}

// The first part asks for the reason alone, which needs only the car and its two controls; the
// second follows that reason to the panel and its label.
TEST_F(DebugOverlayTest, TheNoticeSaysWhyTheInputCannotMoveTheCar) {
  testing::DrivingUI driving = testing::MakeDrivingUI();
  Tram& t = *car.tram;
  t.playerControl.controller = driving.controller;
  t.playerControl.reversor = driving.reversor;
  // The reason is a localization key, and an empty one means no notice. A missing collector or a
  // neutral reversor is reported only when the handle asks for power: 0.5 does, while 0.1 and the
  // braking value -1 do not.
  struct Case {
    bool ai, slave, on;
    float handle, reversor;
    const char* reason;
  } cases[] = {
      {true, false, true, 0, 1, "почемуавтопилот"},      // whatever the handle shows
      {false, true, true, 0, 1, "почемуприцеп"},
      {false, false, false, 0.5f, 1, "почемутокоприёмник"},
      {false, false, true, 0.5f, 0, "почемуреверсор"},
      {false, false, true, 0.5f, 1, ""},                   // it drives
      {false, false, false, 0.1f, 1, ""},                  // not asking for power
      {false, false, false, -1, 0, ""},                    // braking works anyway
  };
  for (const Case& c : cases) {
    t.AI = c.ai;
    t.slave = c.slave;
    t.isOn = c.on;
    driving.controller->value = c.handle;
    // Sets the slider without raising its change event, so listeners do not act on the car between
    // the rows.
    driving.reversor->SetValueWithoutNotify(c.reversor);
    EXPECT_EQ(DrivingNotice::ReasonFor(t), c.reason) << c.handle << " " << c.reversor;
  }
  // On screen: the panel shows while there is a reason.
  GameObject* panel = GameObject::Create("Notice");
  GameObject* g = GameObject::Create("DrivingNotice");
  g->SetActive(false);
  auto* notice = g->AddComponent<DrivingNotice>();
  notice->panel = panel;
  notice->label = GameObject::CreateWith<RectTransform>("Label")->AddComponent<Text>();
  g->SetActive(true);
  // The label must show this text and not the key that ReasonFor returns.
  LocalizationManager::Instance()->localizedText["почемутокоприёмник"] = "Токоприёмник опущен";
  // The last row left the reversor at 0, so with the handle at 1 there are two obstacles at once.
  // The label names the collector, which shows that it is checked before the reversor.
  t.AI = t.slave = t.isOn = false;
  driving.controller->value = 1;
  Frame();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(notice->label->text(), "Токоприёмник опущен");
  t.isOn = true;
  // Both obstacles have to go: with the collector on and the reversor still at 0, the panel would
  // stay up with the other reason.
  driving.reversor->SetValueWithoutNotify(1);
  Frame();
  EXPECT_FALSE(panel->activeSelf());
}

// The component writes its speed into the time scale on every frame, so a scale set from elsewhere
// lasts only until the next one. A new speed also takes effect one frame later.
TEST(GameSpeedTest, ForcesTheTimeScaleEveryFrameSoThePauseCannotStopTheGame) {
  World world;
  auto* speed = GameObject::Create("GameSpeed")->AddComponent<GameSpeed>();
  world.RunFrame(0.02f);
  Time::SetTimeScale(0);  // what the pause menu does
  world.RunFrame(0.02f);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  speed->speed = 0.5f;
  world.RunFrame(0.02f);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  // The time scale is static, so 0.5 would otherwise slow the tests that follow.
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace zelv
