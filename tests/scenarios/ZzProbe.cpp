/*
 * Runs the FirstMap scene for about 200 simulated seconds and prints the sampled frames in which
 * two or more trams stand queued at a traffic light.
 */
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "game/fleet/Switcher.h"
#include "game/signals/TrafficLight.h"
#include "game/vehicle/Tram.h"
namespace zelv {
TEST(ZzProbe, Queue) {
  World world;
  ASSERT_TRUE(SceneFile::LoadBuildList("scenes/BuildList.json"));
  SceneManager::LoadScene("FirstMap");
  world.RunFrame(0.02f);
  auto* sw = FindObjectOfType<Switcher>();
  Input::system().QueueKey(KeyCode::M, true);
  Input::system().QueueKey(KeyCode::M, false);
  for (int f = 1; f < 200 * 50; ++f) {
    world.RunFrame(0.02f);
    // Samples every 25th frame, which is every 0.5 s at 0.02 s a frame.
    if (f % 25) continue;
    std::string line;
    int q = 0;
    for (auto& t : sw->trams) {
      if (!t || t->slave) continue;
      Tram* c = t.get();
      // Follows whoISee from tram to tram; the limit of four also ends a ring of trams seeing each
      // other.
      for (int k = 0; k < 4 && c; ++k) {
        GameObject* s = c->botControl.whoISee.get();
        if (!s) break;
        if (s->GetComponentInParent<TrafficLight>()) { if (t->speed == 0) { q++; line += " " + t->prefab->name; } break; }
        Tram* n = s->GetComponentInParent<Tram>();
        c = n;
      }
    }
    if (q >= 2) printf("frame %d: %d queued:%s\n", f, q, line.c_str());
  }
}
}
