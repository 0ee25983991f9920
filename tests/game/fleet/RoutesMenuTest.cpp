/*
 * Drives the routes menu over three cars and reads back its texts, its buttons and the routes the
 * cars hold. Open builds the scene, Choose moves the dropdown, and Select or Release then acts for
 * the player's car. The route and the log line change within that call, while texts and button
 * states are read after a frame.
 */
#include <gtest/gtest.h>

#include "game/fleet/RoutesMenu.h"
#include "tests/game/fleet/FleetWorld.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::FleetWorld;

class RoutesMenuTest : public FleetWorld {
 protected:
  // The menu with `routes` (name, description key) over three cars, the first two
  // coupled; the player in the first.
  void Open(std::vector<RoutesMenu::RouteProperties> routes) {
    a = Place("M", "M (0)", 40);
    b = Place("M", "M (1)", 24);
    c = Place("K", "K (2)", 2);
    // Coupled by hand, so both links and the slave flag have to agree.
    a->tail = b;
    b->head = a;
    b->slave = true;
    a->route = "1";
    c->route = "";
    GameObject* window = GameObject::Create("Routes");
    window->SetActive(false);
    menu = window->AddComponent<RoutesMenu>();
    menu->routeProperties = std::move(routes);
    menu->switcher = switcher;
    menu->routesList = Widget<Dropdown>("List");
    menu->instructions = Widget<Text>("Instructions");
    menu->currentRouteText = Widget<Text>("Current");
    menu->select = Widget<Button>("Select");
    menu->release = Widget<Button>("Release");
    // The player must be seated in `a` before the window opens, so that the menu has a current car
    // from its first frame.
    Start();
    window->SetActive(true);
    Frame();
  }
  // Options count from 0, so Choose(1) takes the second route.
  void Choose(int option) {
    menu->routesList->SetValue(option);
    Frame();
  }
  RoutesMenu* menu = nullptr;
  Tram *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(RoutesMenuTest, AMapWithoutRoutesOffersNothingToChoose) {
  Open({});
  EXPECT_EQ(menu->instructions->text(), "Нет маршрутов");
  ASSERT_EQ(menu->routesList->options.size(), 1u);
  EXPECT_EQ(menu->routesList->options[0].text, "нет");
  EXPECT_FALSE(menu->select->interactable());
  // Called directly, past the disabled button: the car must still keep its route.
  menu->Select();
  Frame();
  EXPECT_EQ(a->route, "1");
}

TEST_F(RoutesMenuTest, SelectingAndReleasingARouteLogsBothAndDisablesRelease) {
  Open({{"1", "описание1"}, {"2", "описание2"}});
  EXPECT_EQ(menu->currentRouteText->text(), "Текущий маршрут: 1");
  Choose(1);
  EXPECT_EQ(menu->instructions->text(), "Второй");
  menu->Select();
  EXPECT_EQ(a->route, "2");
  EXPECT_TRUE(Logged(LogType::Log, "M: выбран новый маршрут: 2"));
  Frame();
  EXPECT_TRUE(menu->release->interactable());

  menu->Release();
  EXPECT_EQ(a->route, "");
  EXPECT_TRUE(Logged(LogType::Log, "M: освобождён от маршрута '2'"));
  Frame();
  EXPECT_FALSE(menu->release->interactable());
  // The car behind takes the leader's route.
  EXPECT_EQ(b->route, "");
}

TEST_F(RoutesMenuTest, ARouteGivenInATrailingCarIsTheWholeTrainsRoute) {
  Open({{"1", "описание1"}, {"2", "описание2"}});
  switcher->Switch();  // into the trailing car
  Frame();
  Choose(1);
  menu->Select();
  // The leader starts with route 1 and the car behind follows it, so the new route has to reach
  // the leader first and hold; three frames leave time for that.
  Frame(3);
  EXPECT_EQ(a->route, "2");
  EXPECT_EQ(b->route, "2");
  EXPECT_EQ(menu->currentRouteText->text(), "Текущий маршрут: 2");
}

TEST_F(RoutesMenuTest, AVehicleThatCannotCarryARouteShowsTheHintAndDisablesTheChoice) {
  Open({{"1", "описание1"}});
  a->canHaveRoute = false;
  Frame();
  EXPECT_EQ(menu->instructions->text(), "Нельзя");
  EXPECT_FALSE(menu->select->interactable());
  EXPECT_FALSE(menu->routesList->interactable());
  a->canHaveRoute = true;
  Frame();
  EXPECT_EQ(menu->instructions->text(), "Первый");
  EXPECT_TRUE(menu->select->interactable());
}

TEST_F(RoutesMenuTest, TheCurrentRouteLineFollowsThePlayerToAnotherCar) {
  Open({{"1", "описание1"}});
  testing::Press(KeyCode::Tab);
  Frame(2);
  ASSERT_EQ(switcher->current(), b);
  // Open gives `b` no route of its own; the 1 shown comes from its leader. The next switch reaches
  // `c`, whose route is empty.
  EXPECT_EQ(menu->currentRouteText->text(), "Текущий маршрут: 1");
  switcher->Switch();  // not by key: the menu sees the change of car all the same
  Frame();
  EXPECT_EQ(menu->currentRouteText->text(), "Текущий маршрут: ");
}

// Selection matches by name, not by position: option 0 is "1", both entries match it, and each
// match assigns the route and logs a line, which makes two.
TEST_F(RoutesMenuTest, TwoRoutesOfOneNameAssignItOncePerEntry) {
  Open({{"1", "описание1"}, {"1", "описание2"}});
  menu->Select();
  int lines = 0;
  for (const std::string& m : log.Of(LogType::Log)) lines += m == "M: выбран новый маршрут: 1" ? 1 : 0;
  EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace zelv
