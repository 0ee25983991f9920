/*
 * Spawns and removes consists in a small fleet world and checks what the spawner, the car
 * switcher, the keys and the windows make of them. Cars arrive in two ways: Place puts one on the
 * map before Start, while the Spawn helper works the spawner by model, slider and button. A spawn
 * is spread over frames, so frames must run before names, couplings or bogie indices are read.
 * Removal acts on the car the player is in, so a test switches to the wanted car first.
 */
#include <gtest/gtest.h>

#include "game/storage/Stats.h"
#include "tests/game/fleet/FleetWorld.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::FleetWorld;

class SpawnerRemoverTest : public FleetWorld {
 protected:
  // Chooses a model and a car count and spawns; the spawn takes a frame per car and one
  // more to couple, then sets the bogies.
  void Spawn(const std::string& model, int cars) {
    // The model goes first because choosing one can move the slider: a model that runs alone puts
    // it back to 0 and locks it.
    spawner->SelectTram(model);
    // The slider counts the cars behind the first one: 3 cars are the value 2, and the helper then
    // runs 3 + 2 = 5 frames.
    spawner->SME->SetValue(cars - 1);
    spawner->Spawn();
    Frame(cars + 2);
  }
  // Copies the latest consist out of the spawner's list, front car first. The copy holds plain
  // pointers, not Refs, so a car that has been removed may be read only until the next frame runs.
  std::vector<Tram*> Spawned() const {
    std::vector<Tram*> out;
    for (const Ref<Tram>& t : spawner->tramsToSpawn) out.push_back(t.get());
    return out;
  }
};

TEST_F(SpawnerRemoverTest, ThreeCarsAreNumberedPlacedCoupledAndSetOnTheirStartPoints) {
  Place("K", "K (4)", 10);
  Start();
  Spawn("M", 3);

  // Numbering goes on from the placed car's 4, although that car is of another model.
  EXPECT_EQ(Names(), (std::vector<std::string>{"K (4)", "M (5)", "M (6)", "M (7)"}));
  const std::vector<Tram*> cars = Spawned();
  ASSERT_EQ(cars.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    Tram* car = cars[k];
    // At 0, 1 and 2 times the offset behind the spawn point.
    EXPECT_NEAR(car->prefab->transform()->position().z, 60.0f - 16.0f * static_cast<float>(k), 1e-4f);
    // The links run both ways and end in null: for k = 0 the head is null and the tail is cars[1],
    // for k = 2 the head is cars[1] and the tail is null. Only the front car is not a slave.
    EXPECT_EQ(car->head.get(), k > 0 ? cars[k - 1] : nullptr);
    EXPECT_EQ(car->tail.get(), k < 2 ? cars[k + 1] : nullptr);
    EXPECT_EQ(car->slave, k > 0);
    EXPECT_EQ(car->currentRoute.get(), line);
    // Front bogies land on 34, 26 and 18, rear bogies on 30, 22 and 14: 8 indices back for each 16
    // units of offset.
    EXPECT_EQ(car->move._frontBogie->currentWaypointIndex, 34 - 8 * k);
    EXPECT_EQ(car->move._rearBogie->currentWaypointIndex, 30 - 8 * k);
  }
  EXPECT_TRUE(Logged(LogType::Log, "Создан состав: M, вагонов: 3"));
  // The player stays where they were.
  EXPECT_EQ(switcher->current()->prefab->name, "K (4)");
}

TEST_F(SpawnerRemoverTest, ASpawnTakesAFramePerCarAndASecondPressMeanwhileAddsNothing) {
  Place("K", "K (0)", 10);
  Start();
  spawner->SelectTram("M");
  // A value of 1 asks for two cars, so the list grows from 1 to 2 at once and to 3 a frame later.
  spawner->SME->SetValue(1);
  spawner->Spawn();
  spawner->Spawn();
  EXPECT_EQ(switcher->trams.size(), 2u);  // the first car at once
  Frame();
  EXPECT_EQ(switcher->trams.size(), 3u);
  // Both cars are out, but they are still to be coupled, so the spawner counts as busy and the
  // next press is dropped too.
  EXPECT_TRUE(spawner->IsSpawning());
  spawner->Spawn();
  Frame(3);
  EXPECT_FALSE(spawner->IsSpawning());
  EXPECT_EQ(Names(), (std::vector<std::string>{"K (0)", "M (1)", "M (2)"}));
}

// NumberOf reads the last pair of parentheses, so "A (1) (2)" gives 2, and it accepts spaces
// around the digits. Letters, an empty pair, a reversed pair or no pair at all give no number.
TEST_F(SpawnerRemoverTest, TheNextNumberFollowsTheLargestNumberInParenthesesOfAnyModel) {
  struct Case {
    std::string name;
    std::optional<int32_t> number;
  };
  const Case cases[] = {{"X (7)", 7}, {"Y (abc)", std::nullopt}, {"Z )3(", std::nullopt}, {"T3SU (12)", 12},
                        {"A (1) (2)", 2}, {"B ( 4 )", 4}, {"C", std::nullopt}, {"D ()", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(SpawnerRemover::NumberOf(c.name), c.number) << c.name;

  Place("K", "X (7)", 2);
  Place("K", "Y (abc)", 20);
  Place("K", "Z )9(", 38);
  Start();
  // GetLastIndex returns the number for the next car: the largest is 7, so 7 + 1 = 8. The reversed
  // ")9(" would have made it 10 had it counted.
  EXPECT_EQ(spawner->GetLastIndex(), 8);
  Spawn("K", 1);
  EXPECT_EQ(Names().back(), "K (8)");
}

// The list is K (0), M (1), M (2), M (3). Removing M (2) takes M (3) with it, because a consist is
// cut at the removed car and cannot leave a loose rear part.
TEST_F(SpawnerRemoverTest, RemovingTheMiddleCarTakesItAndTheCarsBehindAndSeatsThePlayerInACarLeft) {
  Place("K", "K (0)", 100);
  Start();
  Spawn("M", 3);
  const std::vector<Tram*> cars = Spawned();
  // The player moves into the middle car of the consist.
  switcher->Switch();
  // The player starts at index 0, so two switches reach index 2, which is the second car of the
  // consist.
  switcher->Switch();
  ASSERT_EQ(switcher->current(), cars[1]);

  spawner->RemoveTram();
  EXPECT_EQ(Names(), (std::vector<std::string>{"K (0)", "M (1)"}));
  // Exactly one car may hold the player after the removal; the seat moves within RemoveTram
  // itself, before a frame has run.
  EXPECT_EQ(PlayerSeats(), 1);
  ASSERT_NE(switcher->current(), nullptr);
  EXPECT_TRUE(switcher->current()->playerHere);
  EXPECT_FALSE(cars[1]->playerHere);  // the removed car holds nobody, even before it is gone
  Frame();
  // The coupling is read a frame later than the removal, when the front car no longer points to
  // the car that went.
  EXPECT_EQ(cars[0]->tail.get(), nullptr);
  EXPECT_FALSE(cars[0]->slave);
}

// With no other car to move to, the head is kept and only the two cars behind it go. That leaves
// one car, the button locks, and a further RemoveTram called directly changes nothing either.
TEST_F(SpawnerRemoverTest, RemovingTheHeadOfTheOnlyConsistKeepsTheHeadUncoupledAndTheLastCarStays) {
  Start();
  Spawn("M", 3);
  const std::vector<Tram*> cars = Spawned();
  ASSERT_EQ(switcher->current(), cars[0]);

  spawner->RemoveTram();
  Frame();
  EXPECT_EQ(Names(), (std::vector<std::string>{"M (0)"}));
  EXPECT_EQ(cars[0]->tail.get(), nullptr);
  EXPECT_TRUE(cars[0]->playerHere);
  EXPECT_FALSE(spawner->removeButton->interactable());

  spawner->RemoveTram();
  Frame();
  EXPECT_EQ(Names(), (std::vector<std::string>{"M (0)"}));
}

TEST_F(SpawnerRemoverTest, AModelThatRunsAloneOrIsNotAvailableCannotBeMadeIntoATrain) {
  Place("K", "K (0)", 10);
  Start();
  spawner->SelectTram("M");
  EXPECT_TRUE(spawner->SME->interactable());
  // The slider is raised to 2 first, so that the 0 expected after choosing K shows a reset and not
  // merely the starting value.
  spawner->SME->SetValue(2);
  spawner->SelectTram("K");
  EXPECT_FALSE(spawner->SME->interactable());
  EXPECT_EQ(spawner->SME->value(), 0);

  // Nothing chosen, or a name not in the catalogue: the spawn does nothing.
  spawner->SelectTram("");
  spawner->Spawn();
  spawner->SelectTram("Nobody");
  spawner->Spawn();
  // A spawn could still add cars over later frames, so the count is read after three of them.
  Frame(3);
  EXPECT_EQ(switcher->trams.size(), 1u);
}

TEST_F(SpawnerRemoverTest, ModelButtonsShowWhichModelsAreAvailable) {
  // A reference such as "Item/Icon:Image" names an object by its path from the template's root and
  // then the component on it. The paths must match the names under children, or the item's fields
  // have nothing to point to.
  std::ofstream(folder / "Item.json") << R"({"root": {"name": "Item", "transform": {"component": "RectTransform"},
    "components": [{"component": "Button"}, {"component": "SpawnerItem", "icon": "Item/Icon:Image",
                    "inactive": "Item/Inactive:Image", "label": "Item/Label:Text", "button": "Item:Button"}],
    "children": [{"name": "Icon", "transform": {"component": "RectTransform"}, "components": [{"component": "Image"}]},
                 {"name": "Label", "transform": {"component": "RectTransform"}, "components": [{"component": "Text"}]},
                 {"name": "Inactive", "transform": {"component": "RectTransform"}, "components": [{"component": "Image"}]}]}})";
  // The template and the container are set before Start, which is when the spawner fills the
  // container with one item per model.
  spawner->itemPrefab = SceneFile::LoadTemplate((folder / "Item.json").string());
  spawner->content = GameObject::CreateWith<RectTransform>("Content")->transform();
  Place("K", "K (0)", 10);
  Start();

  ASSERT_EQ(spawner->content->childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    auto* item = spawner->content->GetChild(i)->gameObject()->GetComponent<SpawnerItem>();
    const bool available = models[i].enabled;
    SCOPED_TRACE(models[i].name);
    EXPECT_EQ(item->gameObject()->name, models[i].name);
    EXPECT_EQ(item->label->text(), models[i].name);
    EXPECT_EQ(item->button->interactable(), available);
    // The inactive picture and the button are opposites: an available model has a live button and
    // no overlay.
    EXPECT_EQ(item->inactive->gameObject()->activeSelf(), !available);
  }
  spawner->content->GetChild(1)->gameObject()->GetComponent<SpawnerItem>()->SelectTroll();
  EXPECT_EQ(spawner->selectedTram, "K");
}

TEST_F(SpawnerRemoverTest, AConsistIsNotPlacedWhereAnotherCarStands) {
  Start();
  Spawn("M", 1);
  ASSERT_EQ(switcher->trams.size(), 1u);
  Spawn("K", 1);
  EXPECT_EQ(switcher->trams.size(), 1u);
  EXPECT_EQ(spawner->status->text(), "Место занято");

  // Once the car has driven on, the place is free again.
  Tram* first = switcher->trams[0].get();
  // Moving the bogies alone is enough to free the place; the car's root object is left where it
  // is.
  for (Bogie* b : first->prefab->GetComponentsInChildren<Bogie>()) {
    b->transform()->SetPosition(b->transform()->position() + Vector3(0, 0, 40));
  }
  Spawn("K", 1);
  EXPECT_EQ(switcher->trams.size(), 2u);
  EXPECT_EQ(spawner->status->text(), "");
}

TEST_F(SpawnerRemoverTest, TheStatisticsWindowListsTheCatalogueNotTheCarsOnTheMap) {
  Place("K", "K (0)", 10);
  Start();
  GameObject* window = GameObject::CreateWith<RectTransform>("StatsWindow");
  // The window stays inactive until its text field is set, so that the list is written into a
  // widget that exists; the text is read right after activation, without a frame between.
  window->SetActive(false);
  auto* stats = window->AddComponent<Stats>();
  stats->text = Widget<Text>("StatsText");
  window->SetActive(true);
  const std::string& text = stats->text->text();
  for (const char* model : {" M: ", " K: ", " P: "}) EXPECT_NE(text.find(model), std::string::npos) << model;
  EXPECT_EQ(text.find(" D: "), std::string::npos);  // not available: no line of its own
}

// R opens the spawner window and leaves the routes menu shut, and E opens the routes menu. Both
// windows start inactive, so an open one must come from its key.
TEST_F(SpawnerRemoverTest, KeysOpenTheSpawnerWindowAndTheRoutesMenu) {
  keys->spawnerWindow = GameObject::Create("SpawnerWindow");
  keys->routesMenu = GameObject::Create("RoutesWindow");
  keys->spawnerWindow->SetActive(false);
  keys->routesMenu->SetActive(false);
  Place("K", "K (0)", 10);
  Start();
  testing::Press(KeyCode::R);
  Frame();
  EXPECT_TRUE(keys->spawnerWindow->activeSelf());
  EXPECT_FALSE(keys->routesMenu->activeSelf());
  testing::Press(KeyCode::E);
  Frame();
  EXPECT_TRUE(keys->routesMenu->activeSelf());
}

// The window's two lines: the car the player drives and the model chosen, in the
// player's language, following a spawn and another language's table.
TEST_F(SpawnerRemoverTest, TheWindowNamesTheCarDrivenAndTheModelChosenInThePlayersLanguage) {
  spawner->tramName = Widget<Text>("Current");
  spawner->selectedTramName = Widget<Text>("Selected");
  Place("K", "K (4)", 10);
  Start();
  const std::string placed = switcher->current()->gameObject()->name;
  EXPECT_EQ(spawner->tramName->text(), "Вы управляете: " + placed);
  EXPECT_EQ(spawner->selectedTramName->text(), "Выбранная модель: нет");
  Spawn("M", 1);
  EXPECT_EQ(spawner->selectedTramName->text(), "Выбранная модель: M");
  // The index is changed directly, not through Switch, so the line can follow only by being
  // refreshed in the next frame.
  switcher->currentTram = static_cast<int>(switcher->trams.size()) - 1;
  Frame();
  EXPECT_EQ(spawner->tramName->text(), "Вы управляете: " + switcher->current()->gameObject()->name);
  EXPECT_NE(switcher->current()->gameObject()->name, placed);

  // Another language: its table comes with a manager of its own.
  Object::DestroyImmediate(LocalizationManager::instance->gameObject());
  LocalizationManager* words = LocalizationManager::Instance();
  // The two texts are joined differently. The window adds ": " after "Chosen model", while "You
  // drive: " carries its own colon and space.
  words->localizedText = {{"нет", "none"}, {"выбранныйтрамвай", "Chosen model"}, {"текущийтроллейбус", "You drive: "}};
  // No file is loaded here, so the table has to be marked ready by hand.
  words->isInitialized = true;
  spawner->SelectTram("");
  Frame();
  EXPECT_EQ(spawner->tramName->text(), "You drive: " + switcher->current()->gameObject()->name);
  EXPECT_EQ(spawner->selectedTramName->text(), "Chosen model: none");
}

}  // namespace
}  // namespace zelv
