// The scene flow of the menus: the map chooser and the scene buttons load their
// scene behind the fade, once, after their wait; a load that cannot start brings the
// screen back.
#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/menu/SceneLoading.h"
#include "game/menu/Scenes.h"
#include "game/menu/SingleMapDescription.h"
#include "game/menu/MenuTestSupport.h"

namespace zelv {
namespace {

// Builds a menu scene with a map chooser in code and drives it by setting the dropdown and calling
// SelectMap or NextScene, then stepping fixed frames. A press starts the fade at once and the load
// follows when the wait timer has run out, so the tests look at the active scene on both sides of
// that moment. The build counters of the base fixture tell one load from two. The chooser and the
// fade belong to the scene being replaced, so pointers to them hold only until the next load.
class SceneFlowTest : public test::SceneFlowFixture {
 protected:
  void SetUp() override {
    SceneFlowFixture::SetUp();
    // The position in this list is the build index: Menu 0, Ring 1, City 2, Winter 3. The three
    // maps hold just a fade.
    SetBuildList({"Menu", "Ring", "City", "Winter"}, [this](const std::string& name) {
      if (name == "Menu") BuildMenu();
    });
    SceneManager::LoadScene(0);
    Frames(1);
  }

  // A chooser of three maps; the city is not available, the last entry points past
  // the build list.
  void BuildMenu() {
    GameObject* root = GameObject::CreateWith<RectTransform>("Chooser");
    auto* dd = GameObject::CreateWith<RectTransform>("Dropdown", root->transform())->AddComponent<Dropdown>();
    auto* text = GameObject::CreateWith<RectTransform>("Text", root->transform())->AddComponent<Text>();
    GameObject* buttonObject = GameObject::CreateWith<RectTransform>("Start", root->transform());
    buttonObject->AddComponent<Image>();
    auto* button = buttonObject->AddComponent<Button>();
    GameObject* indicator = GameObject::CreateWith<RectTransform>("Loading", root->transform());
    // Hidden at first, so a test that finds it shown knows the press did it.
    indicator->SetActive(false);
    auto* chooser = root->AddComponent<SingleMapDescription>();
    chooser->dropdown = dd;
    chooser->text = text;
    chooser->selectMapButton = button;
    chooser->LoadindIndicator = indicator;
    auto entry = [](const char* name, bool available, int scene) {
      MenuMapProperties p;
      p.mapName = name;
      p.description = std::string("desc-") + name;
      p.mapAvailable = available;
      p.sceneNumber = scene;
      return p;
    };
    // The option and the build index are different numbers: option 2 is winter with index 3. Index
    // 9 of the last entry is beyond the list, which ends at 3.
    chooser->properties = {entry("ring", true, 1), entry("city", false, 2), entry("winter", true, 3),
                           entry("missing", true, 9)};
  }
  SingleMapDescription* Chooser() { return FindObjectOfType<SingleMapDescription>(); }
  Fade* TheFade() { return FindObjectOfType<Fade>(true); }
};

TEST_F(SceneFlowTest, EachEntryStartsTheSceneAtItsBuildIndexAfterItsWaitBehindTheFade) {
  struct Case {
    int option;
    const char* scene;
    int buildIndex;
  };
  for (Case c : {Case{0, "Ring", 1}, Case{2, "Winter", 3}}) {
    SCOPED_TRACE(c.scene);
    // The case before ended in another scene, so each round loads the menu again and looks up its
    // new chooser.
    SceneManager::LoadScene(0);
    Frames(1);
    SingleMapDescription* chooser = Chooser();
    ASSERT_EQ(chooser->dropdown->options.size(), 4u);
    chooser->dropdown->SetValue(c.option);
    EXPECT_TRUE(chooser->selectMapButton->interactable());
    chooser->SelectMap();
    EXPECT_TRUE(TheFade()->animator->GetBool("Out"));
    EXPECT_TRUE(chooser->LoadindIndicator->activeSelf());
    // The message names the map as the entry does, "ring", not the scene, "Ring".
    EXPECT_TRUE(test::SceneFlowFixture::Logged(LogType::Log, std::string("Переход на сцену '") +
                                                                 chooser->properties[c.option].mapName + "'"));
    // Stops 0.1 s short of the wait; the following 0.3 s end 0.2 s past it.
    Seconds(chooser->waitTimer - 0.1f);
    EXPECT_EQ(Active(), "Menu") << "the wait is not over";
    Seconds(0.3f);
    EXPECT_EQ(Active(), c.scene);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, c.buildIndex);
  }
}

TEST_F(SceneFlowTest, ASecondPressWhileLoadingStartsNoSecondLoad) {
  SingleMapDescription* chooser = Chooser();
  chooser->SelectMap();
  EXPECT_FALSE(chooser->selectMapButton->interactable());
  Seconds(0.5f);
  // SelectMap is called directly, past the disabled button, so the method itself has to refuse
  // while a load is under way.
  chooser->SelectMap();  // a double click, half a second later
  chooser->dropdown->SetValue(2);
  chooser->SelectMap();
  // Long enough for a wrongly accepted second load to finish as well, which the counters would
  // show.
  Seconds(3);
  EXPECT_EQ(Active(), "Ring");
  EXPECT_EQ(builds["Ring"], 1);
  EXPECT_EQ(builds["Winter"], 0);
}

TEST_F(SceneFlowTest, AnUnavailableMapShowsItsDescriptionAndCannotBeStarted) {
  SingleMapDescription* chooser = Chooser();
  EXPECT_EQ(chooser->text->text(), "noloc");  // no language table in this world: the lookup's own answer
  chooser->dropdown->SetValue(1);
  EXPECT_FALSE(chooser->selectMapButton->interactable());
  chooser->SelectMap();  // called from elsewhere, it must not start either
  Seconds(3);
  EXPECT_EQ(Active(), "Menu");
  chooser->dropdown->SetValue(0);
  EXPECT_TRUE(chooser->selectMapButton->interactable());
}

TEST_F(SceneFlowTest, ALoadThatCannotStartFadesBackInAndTheChooserWorksAgain) {
  SingleMapDescription* chooser = Chooser();
  chooser->dropdown->SetValue(3);  // build index 9: not in the list
  chooser->SelectMap();
  // The change counts as under way from the press, even for an index that will not load.
  EXPECT_TRUE(SceneChangeUnderWay());
  Seconds(3);
  EXPECT_EQ(Active(), "Menu");
  EXPECT_FALSE(SceneChangeUnderWay());
  // Both flags matter: Out must be cleared and In set for the fade to open the screen again.
  EXPECT_FALSE(TheFade()->animator->GetBool("Out"));
  EXPECT_TRUE(TheFade()->animator->GetBool("In"));
  EXPECT_FALSE(chooser->LoadindIndicator->activeSelf());
  EXPECT_FALSE(log.Of(LogType::Error).empty());
  chooser->dropdown->SetValue(0);
  EXPECT_TRUE(chooser->selectMapButton->interactable());
  // If the failed load had left its guard set, this press would be ignored like the second one in
  // the double-press test.
  chooser->SelectMap();
  Seconds(3);
  EXPECT_EQ(Active(), "Ring");
}

TEST_F(SceneFlowTest, ClosingTheChoosersPanelDuringTheWaitDoesNotCancelTheLoad) {
  SingleMapDescription* chooser = Chooser();
  chooser->SelectMap();
  // Still inside the wait, so the load has to outlive the chooser's object being switched off.
  Seconds(0.2f);
  chooser->gameObject()->SetActive(false);  // "Back" pressed while the screen fades
  Seconds(3);
  EXPECT_EQ(Active(), "Ring");
}

TEST_F(SceneFlowTest, ScenesButtonAddsTheDropdownsChoiceAndUnfreezesThePausedGame) {
  struct Case {
    bool withDropdown;
    bool toMenu;
    int start;
    int option;
    const char* scene;
    const char* message;
  };
  // With a dropdown its value is added to the button's own number: 1 + 2 = 3, which is Winter.
  // Without one the number is used as it stands, 2 for City. A null message means that the log is
  // not checked.
  const Case cases[] = {
      {true, false, 1, 2, "Winter", "Переход на сцену: Winter"},
      {false, true, 0, 0, "Menu", "Выход в меню"},
      {false, false, 2, 0, "City", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // Each case starts from the ring map, so the check before the wait is over can expect the same
    // scene.
    SceneManager::LoadScene(1);
    Frames(1);
    GameObject* g = GameObject::CreateWith<RectTransform>("Button");
    auto* scenes = g->AddComponent<Scenes>();
    scenes->_sceneNumber = c.start;
    scenes->nextSceneIsMenu = c.toMenu;
    scenes->waitTimer = 1;
    if (c.withDropdown) {
      auto* dd = g->AddComponent<Dropdown>();
      dd->AddOptions(std::vector<std::string>{"a", "b", "c"});
      dd->SetValue(c.option);
      scenes->map = dd;
    }
    Time::SetTimeScale(0);  // left from the pause menu
    // Logged searches the whole list, so a line left by an earlier case could pass for this one's.
    log.messages.clear();
    scenes->NextScene();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    if (c.message) {
      EXPECT_TRUE(test::SceneFlowFixture::Logged(LogType::Log, c.message));
    }
    // The menu was already built once in SetUp, so the double click is judged by the increase and
    // not by the total.
    const int before = builds[c.scene];
    scenes->NextScene();  // a double click
    Seconds(0.9f);
    EXPECT_EQ(Active(), "Ring");
    Seconds(0.3f);
    EXPECT_EQ(Active(), c.scene);
    EXPECT_EQ(builds[c.scene], before + 1);
  }
}

}  // namespace
}  // namespace zelv
