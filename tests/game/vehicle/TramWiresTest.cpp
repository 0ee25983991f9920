// Overhead wires: one line per wire through the matching point of every pole.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/vehicle/TramWires.h"
#include "tests/support/LogCapture.h"

namespace zelv {
namespace {

class TramWiresTest : public ::testing::Test {
 protected:
  // A row parent with `poles` poles 30 m apart along X, each with `points` points
  // side by side at 5.5 m.
  TramWires* MakeRow(int poles, int points, const std::string& name = "Row") {
    GameObject* row = GameObject::Create(name);
    // The row stays inactive until the test switches it on, which leaves time to set a pole order
    // or remove points before the wires are built.
    row->SetActive(false);
    for (int i = 0; i < poles; ++i) {
      GameObject* pole = GameObject::Create("Pole" + std::to_string(i), row->transform());
      pole->transform()->SetPosition({30.0f * static_cast<float>(i), 0, 3.5f});
      auto* opora = pole->AddComponent<TramOpora>();
      for (int j = 0; j < points; ++j) {
        GameObject* p = GameObject::Create("Point" + std::to_string(j), pole->transform());
        // The pole stands at z = 3.5, so point 0 ends up at z = 0 and point 1 at z = 0.6.
        p->transform()->SetLocalPosition({0, 5.5f, -3.5f + 0.6f * static_cast<float>(j)});
        opora->points.emplace_back(p->transform());
      }
    }
    auto* wires = row->AddComponent<TramWires>();
    wires->wireMat = std::make_shared<Material>("Unlit/Color");
    wires->lineWidth = 0.03f;
    return wires;
  }
  // Finds a wire by its child name, counted from 0; null means that there is no such wire.
  LineRenderer* Wire(TramWires* w, int j) {
    Transform* t = w->transform()->Find("Wire" + std::to_string(j));
    return t ? t->gameObject()->GetComponent<LineRenderer>() : nullptr;
  }
  World world;
};

TEST_F(TramWiresTest, EachWireRunsThroughItsPointOfEveryPoleInOrder) {
  // The row with a single pole is the edge case: its wires still exist, with one position each.
  struct Case {
    int poles, points;
  } cases[] = {{10, 2}, {1, 2}, {4, 1}};
  for (const Case& c : cases) {
    TramWires* w = MakeRow(c.poles, c.points, "Row" + std::to_string(c.poles));
    w->gameObject()->SetActive(true);
    world.RunFrame(0.02f);
    // MakeRow leaves `stolbi` unset, so the component has to collect the poles itself.
    ASSERT_EQ(w->stolbi.size(), static_cast<size_t>(c.poles)) << "found in hierarchy order";
    // Wires count from 0, so the index equal to the number of points is one past the last.
    EXPECT_EQ(Wire(w, c.points), nullptr);
    for (int j = 0; j < c.points; ++j) {
      LineRenderer* line = Wire(w, j);
      ASSERT_NE(line, nullptr) << j;
      ASSERT_EQ(line->positionCount(), c.poles);
      for (int i = 0; i < c.poles; ++i) {
        EXPECT_EQ(line->GetPosition(i), w->stolbi[i]->points[j]->position()) << i << "," << j;
      }
      EXPECT_EQ(line->startWidth, 0.03f);
      EXPECT_EQ(line->endWidth, 0.03f);
      EXPECT_GT(line->minPixelWidth, 0) << "never thinner than a pixel";
      EXPECT_EQ(line->sharedMaterial, w->wireMat);
    }
  }
}

TEST_F(TramWiresTest, AGivenPoleOrderIsKeptAndAPoleShortOfAPointDoesNotPullTheWireAway) {
  TramWires* w = MakeRow(3, 2);
  // Taken in hierarchy order, so `poles[i]` is the pole at x = 30 i.
  std::vector<TramOpora*> poles = w->GetComponentsInChildren<TramOpora>(true);
  // Closed loop: the first pole again at the end; the last pole lacks its second point.
  w->stolbi = {poles[2], poles[0], poles[1], poles[2]};
  // `poles[1]` stands third in the order given, so the second wire lacks its point at index 2
  // only.
  poles[1]->points.pop_back();
  // Created before the row wakes, so that a warning given while the wires are built is caught.
  testing::LogCapture log;
  w->gameObject()->SetActive(true);
  world.RunFrame(0.02f);
  LineRenderer* first = Wire(w, 0);
  ASSERT_EQ(first->positionCount(), 4);
  // The same pole stands at both ends of the list, so the loop closes on the same position.
  EXPECT_EQ(first->GetPosition(0), first->GetPosition(3));
  EXPECT_EQ(first->GetPosition(1), poles[0]->points[0]->position());
  LineRenderer* second = Wire(w, 1);
  // The gap repeats the position before it: index 2 takes the point of `poles[0]`, and the wire
  // runs on from there to the last pole.
  EXPECT_EQ(second->GetPosition(2), second->GetPosition(1));
  // One missing point gives exactly one warning.
  EXPECT_EQ(log.Of(LogType::Warning).size(), 1u);
}

}  // namespace
}  // namespace zelv
