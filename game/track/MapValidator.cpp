#include "game/track/MapValidator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Debug.h"
#include "game/fleet/Switcher.h"
#include "game/menu/MapProperties.h"
#include "game/track/Strelka.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/WaypointContainer.h"

namespace zelv {

namespace {

struct Segment {
  WaypointContainer* container = nullptr;
  std::vector<Vector3> points;
  std::string path;
  std::vector<int> next;  // segments a switch at its end hands on
};

Vector2 Flat(const Vector3& v) { return {v.x, v.z}; }

// Horizontal distance from p to the polyline, and how far along it the nearest point
// lies from the polyline's end.
void Nearest(const std::vector<Vector3>& pts, const Vector3& p, float& distance, float& toEnd) {
  distance = std::numeric_limits<float>::max();
  toEnd = 0;
  float walked = 0, total = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) total += glm::length(Flat(pts[i + 1]) - Flat(pts[i]));
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vector2 a = Flat(pts[i]), b = Flat(pts[i + 1]), q = Flat(p);
    Vector2 ab = b - a;
    const float len = glm::length(ab);
    const float t = len > 0 ? std::clamp(glm::dot(q - a, ab) / (len * len), 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(q - (a + ab * t));
    if (d < distance) {
      distance = d;
      toEnd = total - (walked + t * len);
    }
    walked += len;
  }
}

std::string PathOf(const Component* c) { return c->transform()->HierarchyPath(); }

}  // namespace

std::vector<std::string> MapValidator::Check() {
  std::vector<std::string> findings;
  std::vector<Segment> segments;
  std::map<const WaypointContainer*, int> index;
  for (WaypointContainer* w : FindObjectsOfType<WaypointContainer>(true)) {
    Segment s;
    s.container = w;
    s.path = PathOf(w);
    for (auto& p : w->waypoints) {
      if (p) s.points.push_back(p->transform()->position());
    }
    if (s.points.size() < 2) {
      findings.push_back("segment " + s.path + " has fewer than two points");
      continue;
    }
    index[w] = static_cast<int>(segments.size());
    segments.push_back(std::move(s));
  }

  // A switch serves every segment that runs through its zone near its end: a car on
  // any of them is handed the switch's segments, so each must continue there.
  for (Strelka* sw : FindObjectsOfType<Strelka>(true)) {
    const std::string where = PathOf(sw);
    const Vector3 at = sw->transform()->position();
    float reach = 2.5f;
    if (auto* box = sw->GetComponent<BoxCollider>()) reach = std::max(0.5f, box->size().x * 0.5f);
    std::vector<int> owners;
    for (size_t i = 0; i < segments.size(); ++i) {
      float d = 0, toEnd = 0;
      Nearest(segments[i].points, at, d, toEnd);
      if (d <= reach && toEnd <= 40.0f) owners.push_back(static_cast<int>(i));
    }
    if (owners.empty()) {
      findings.push_back("switch " + where + " lies over no segment's end");
      continue;
    }
    std::vector<std::pair<const char*, WaypointContainer*>> branches;
    if (sw->type == Strelka::Type::Сходная) {
      branches.push_back({"its continuation", sw->shodnaya.route.get()});
    } else {
      branches.push_back({"its left branch", sw->razvodnaya.left.get()});
      branches.push_back({"its right branch", sw->razvodnaya.right.get()});
    }
    for (auto& [name, target] : branches) {
      auto it = target ? index.find(target) : index.end();
      if (it == index.end()) {
        findings.push_back("switch " + where + ": " + name + " leads nowhere");
        continue;
      }
      for (int owner : owners) segments[owner].next.push_back(it->second);
    }
  }

  // A segment without a continuation is a stabling track with a buffer stop: the car
  // at its end stops there, which is meant.
  for (const Segment& s : segments) {
    for (int n : s.next) {
      const float gap = Vec3::Distance(s.points.back(), segments[n].points.front());
      if (gap > kMaxGap) {
        char metres[32];
        std::snprintf(metres, sizeof metres, "%.2f", gap);
        findings.push_back("segment " + s.path + " ends " + metres + " m from the start of " + segments[n].path);
      }
    }
  }

  // Reachable from where the cars stand.
  std::vector<bool> reached(segments.size(), false);
  std::vector<int> todo;
  for (Tram* t : FindObjectsOfType<Tram>(true)) {
    auto it = t->currentRoute ? index.find(t->currentRoute.get()) : index.end();
    if (it != index.end() && !reached[it->second]) {
      reached[it->second] = true;
      todo.push_back(it->second);
    }
  }
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    for (int n : segments[i].next) {
      if (!reached[n]) {
        reached[n] = true;
        todo.push_back(n);
      }
    }
  }
  // Only segments of the network count: one that no switch leads into or out of and no
  // car stands on is scenery (a road drawn across the track at a crossing).
  std::vector<bool> linked(segments.size(), false);
  for (size_t i = 0; i < segments.size(); ++i) {
    if (!segments[i].next.empty()) linked[i] = true;
    for (int n : segments[i].next) linked[n] = true;
  }
  for (size_t i = 0; i < segments.size(); ++i) {
    if (!reached[i] && linked[i]) {
      findings.push_back("segment " + segments[i].path + " cannot be reached by any car of the map");
    }
  }

  // Stops: their zone must lie over a track or a road.
  World::Get().VisitObjects(true, [&](GameObject* g) {
    for (auto& c : g->components()) {
      if (std::string(c->TypeName()) != "Stop") continue;
      // The zone is the stop's trigger collider; the stop's own object stands on the platform.
      Vector3 at = g->transform()->position();
      for (auto& other : g->components()) {
        if (auto* zone = dynamic_cast<Collider*>(other.get()); zone && zone->isTrigger()) at = zone->bounds().center;
      }
      float nearest = std::numeric_limits<float>::max();
      for (const Segment& s : segments) {
        float d = 0, toEnd = 0;
        Nearest(s.points, at, d, toEnd);
        nearest = std::min(nearest, d);
      }
      if (nearest > 3.0f) findings.push_back("stop " + g->transform()->HierarchyPath() + " does not lie on a track");
    }
    return true;
  });
  return findings;
}

std::vector<MapValidator::MapReport> MapValidator::CheckBuildList() {
  std::vector<MapReport> reports;
  for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
    const std::string name = SceneManager::GetBuildEntry(i)->name;
    SceneManager::LoadScene(i);
    if (SceneManager::lastLoadFailed()) {
      reports.push_back({name, {"the scene does not load"}});
      continue;
    }
    if (!FindObjectOfType<MapProperties>(true)) continue;  // the menu, test scenes
    reports.push_back({name, Check()});
  }
  return reports;
}

}  // namespace zelv
