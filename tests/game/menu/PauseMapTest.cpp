// The pause map: one marker per vehicle at its horizontal position, the driven one
// green and drawn last, the others red; gone again when the map closes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/fleet/Switcher.h"
#include "game/menu/PauseMap.h"
#include "game/vehicle/Tram.h"

namespace zelv {
namespace {

// Sets up a fleet of three cars and a closed map panel in a bare world, then opens the panel and
// reads back the markers it makes. Opening is what fills the map's list of blips, so a test sets
// the playerHere flags and removes cars before it switches the panel on. Positions, order and
// colours can be read right after opening; a frame is run only where objects are destroyed.
class PauseMapTest : public ::testing::Test {
 protected:
  PauseMapTest() {
    // The cars only stand there: their map is never switched on.
    GameObject* fleet = GameObject::Create("Switcher");
    fleet->SetActive(false);
    switcher = fleet->AddComponent<Switcher>();
    // The map takes x and z and drops the height: car 1 at (-35, 2, 4) gets its marker at (-35,
    // 4).
    const Vector3 at[] = {{10, 0, 20}, {-35, 2, 4}, {70, 0, -15}};
    for (int i = 0; i < 3; ++i) {
      GameObject* car = GameObject::Create("Car" + std::to_string(i), fleet->transform());
      car->transform()->SetPosition(at[i]);
      switcher->trams.emplace_back(car->AddComponent<Tram>());
    }
    GameObject* panel = GameObject::CreateWith<RectTransform>("PauseMap");
    // Closed while its fields are filled, so the switcher and the prefab are in place when a test
    // opens it.
    panel->SetActive(false);
    map = panel->AddComponent<PauseMap>();
    map->switcher = switcher;
    map->tramBlipPrefab.path = "test blip";
    map->tramBlipPrefab.data = std::make_shared<const Json>(Json::parse(R"({"root": {
        "name": "Blip", "transform": {"component": "RectTransform", "sizeDelta": [10, 10]},
        "components": [{"component": "Image"}]}})"));
  }
  Tram* Car(int i) { return switcher->trams[i].get(); }
  Color ColourOf(const Ref<GameObject>& blip) { return blip->GetComponent<Image>()->color(); }

  World world;
  Switcher* switcher = nullptr;
  PauseMap* map = nullptr;
};

TEST_F(PauseMapTest, MarkersStandWhereTheCarsAreWithTheDrivenOneOnTopInGreen) {
  Car(1)->playerHere = true;
  map->gameObject()->SetActive(true);
  ASSERT_EQ(map->blips.size(), 3u);
  // Drawing order: cars 0 and 2, then the driven car 1 (the last child draws on top).
  const struct {
    float x, y;
    bool green;
  } expected[] = {{10, 20, false}, {70, -15, false}, {-35, 4, true}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Transform* t = map->blips[i]->transform();
    EXPECT_EQ(t->parent(), map->transform());
    EXPECT_EQ(t->GetSiblingIndex(), static_cast<int>(i));
    EXPECT_FLOAT_EQ(t->localPosition().x, expected[i].x);
    EXPECT_FLOAT_EQ(t->localPosition().y, expected[i].y);
    EXPECT_FLOAT_EQ(t->localPosition().z, 0);
    EXPECT_EQ(ColourOf(map->blips[i]), expected[i].green ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1));
  }
  map->gameObject()->SetActive(false);
  EXPECT_TRUE(map->blips.empty());
  // The list is empty at once on closing, while the marker objects are counted only after a frame,
  // when their destruction has been carried out.
  world.RunFrame(0.02f);
  EXPECT_EQ(map->transform()->childCount(), 0);
}

TEST_F(PauseMapTest, OfSeveralFlaggedCarsTheLastIsTheDrivenOneAndRemovedCarsGetNoMarker) {
  Car(0)->playerHere = true;
  Car(2)->playerHere = true;
  std::vector<Tram*> order = PauseMap::DrawingOrder(*switcher);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order.back(), Car(2));
  // The test does not take the car out of trams itself; the map, opened a frame later, must still
  // make only two markers.
  Object::Destroy(Car(1)->gameObject());
  world.RunFrame(0.02f);
  map->gameObject()->SetActive(true);
  ASSERT_EQ(map->blips.size(), 2u);
  // Cars 0 and 2 are left, both flagged, yet just the last one is green.
  EXPECT_EQ(ColourOf(map->blips[0]), Color(1, 0, 0, 1));
  EXPECT_EQ(ColourOf(map->blips[1]), Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace zelv
