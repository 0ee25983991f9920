#include "game/bots/BotControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Reflection.h"
#include "engine/loop/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Debug.h"
#include "game/signals/SignalSystem.h"
#include "game/signals/TrafficLight.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/ObstacleGrid.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void BotControl::Reflect(TypeBuilder<BotControl>& t) {
  t.Field("main", &BotControl::main)
      .Field("lookPos", &BotControl::lookPos)
      .Field("sensorSideOffset", &BotControl::sensorSideOffset)
      .Field("sensorEndShift", &BotControl::sensorEndShift)
      .Field("sensorLength", &BotControl::sensorLength)
      .Field("useBrake", &BotControl::useBrake)
      .Field("isStopped", &BotControl::isStopped)
      .Field("isDriving", &BotControl::isDriving)
      .Field("onStop", &BotControl::onStop)
      .Field("checkInterval", &BotControl::checkInterval)
      .Field("brakeTime", &BotControl::brakeTime)
      .Field("razgonTime", &BotControl::razgonTime)
      .Field("maxSpeed", &BotControl::maxSpeed)
      .Field("tramColliders", &BotControl::tramColliders)
      .Field("whoISee", &BotControl::whoISee)
      .Field("stuckAfter", &BotControl::stuckAfter);
}

namespace {

Tram* LeadOf(Tram* car) {
  for (int guard = 0; car && car->head && guard < 64; ++guard) car = car->head.get();
  return car;
}

// Standing means no speed applied, within a rounding of the ramps' last frames.
constexpr float kStandingSpeed = 0.01f;

std::string NameOf(const GameObject* g) {
  if (!g) return "ничего";
  std::string path = g->name;
  for (Transform* t = g->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
  return path;
}

}  // namespace

void BotControl::Init(Tram* tram) {
  main = tram;
  tramColliders.clear();
  // Every collider of the vehicle: a rear section hangs beside the body under the
  // vehicle's top object, and a bot behind must know it for this car's own.
  GameObject* top = tram->prefab ? tram->prefab.get() : tram->gameObject();
  for (Collider* c : top->GetComponentsInChildren<Collider>(false)) {
    if (!c->enabled()) continue;
    Tram* owner = c->gameObject()->GetComponentInParent<Tram>(true);
    if (owner && owner != tram) continue;  // another car placed under this one's object
    tramColliders.emplace_back(c);
  }
  // Enabling again: the car's tasks ended with its disabling, whatever the handles say.
  speedCoroutine = {};
  resumeCoroutine = {};
  standing_ = sinceReason_ = 0;
  stuckReport.clear();
  if (!tram->AI || tram->slave) return;
  speedCoroutine = tram->StartCoroutine(CheckSpeed(), "CheckSpeed");
  if (!resumeCoroutine) resumeCoroutine = tram->StartCoroutine(Resume(), "Resume");
}

void BotControl::StartResume() {
  if (Tram* car = main.get()) resumeCoroutine = car->StartCoroutine(Resume(), "Resume");
}

void BotControl::StopTram() {
  if (Tram* car = main.get(); car && car->isActiveAndEnabled()) car->StartCoroutine(Stop(), "Stop");
}

void BotControl::ResumeTram() {
  if (Tram* car = main.get(); car && car->isActiveAndEnabled()) car->StartCoroutine(Resume(), "Resume");
}

void BotControl::UpdateBotAI() {
  Tram* car = main.get();
  if (!car || car->slave || !car->AI) return;

  if (car->route.empty()) {
    if (!car->lights.avariyka) car->lights.AvariykaOnOff();
    if (!isStopped) car->StartCoroutine(Stop(), "Stop");
    standing_ = 0;
    return;
  }
  if (car->lights.avariyka) {
    car->lights.AvariykaOnOff();
    if (!resumeCoroutine.IsRunning()) StartResume();
  }
  if (!car->animParts.pantUp) car->animParts.PantUpDown();
  if (!onStop && car->animParts.doorsOpened) car->animParts.OpenCloseDoors();
  if (!speedCoroutine) speedCoroutine = car->StartCoroutine(CheckSpeed(), "CheckSpeed");
  if (!useBrake && !isStopped && !isDriving && !resumeCoroutine.IsRunning()) StartResume();

  whoISee = nullptr;
  useBrake = false;
  GatherSensorCandidates();
  useBrake = Sense(0) || Sense(1) || Sense(2);

  WatchStanding();
}

Vector3 BotControl::GetSensorStart(float dir) const {
  const Transform* base = lookPos.get();
  const Tram* car = main.get();
  if (!base || !car || !car->_transform) return base ? base->position() : Vector3(0, 0, 0);
  return base->position() + dir * sensorSideOffset * car->_transform->right();
}

Vector3 BotControl::GetSensorDir(float shift) const {
  const Transform* base = lookPos.get();
  const Tram* car = main.get();
  if (!base || !car || !car->_transform) return Vector3(0, 0, 0);
  const Vector3 d = base->forward() + shift * sensorEndShift * car->_transform->right();
  const float length = glm::length(d);
  return length < 0.00001f ? Vector3(0, 0, 0) : d / length;
}

void BotControl::GatherSensorCandidates() {
  candidates_.clear();
  Transform* base = lookPos.get();
  const Tram* car = main.get();
  if (!base) return;
  // The rays of this step, as GetSensorStart and GetSensorDir give them, from one read
  // of the sensor base and the car's heading.
  const Vector3 position = base->position();
  const Vector3 forward = base->forward();
  const Vector3 right = car && car->_transform ? car->_transform->right() : Vector3(0, 0, 0);
  const bool placed = car && car->_transform;
  Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 3; ++i) {
    const auto [side, shift] = kSensors[i];
    rayStart_[i] = placed ? position + side * sensorSideOffset * right : position;
    Vector3 d(0, 0, 0);
    if (placed) {
      d = forward + shift * sensorEndShift * right;
      const float length = glm::length(d);
      d = length < 0.00001f ? Vector3(0, 0, 0) : d / length;
    }
    rayDir_[i] = d;
    const Vector3 end = rayStart_[i] + d * sensorLength;
    lo = glm::min(lo, glm::min(rayStart_[i], end));
    hi = glm::max(hi, glm::max(rayStart_[i], end));
  }
  // Only what is tagged "Tram" can make a bot brake, so only that is gathered, from the
  // grid of such colliders, each with its shape for the three rays. Anything else in
  // front of it (a walker) hides it, as a ray cast would see: that is asked of the
  // physics world only for a ray that would brake.
  ObstacleGrid::Get().Visit(lo, hi, [this](const ObstacleGrid::Entry& e) {
    Collider* c = e.collider;
    if (!(Physics::DefaultRaycastLayers & (1 << c->gameObject()->layer))) return;
    if (c->isTrigger() && !Physics::queriesHitTriggers) return;
    candidates_.push_back({c, e.shape});
  });
  const ObstacleGrid& grid = ObstacleGrid::Get();
  cellsSeen_ = std::min<size_t>(grid.lastCellCount(), 4);
  for (size_t i = 0; i < cellsSeen_; ++i) cells_[i] = grid.lastCells()[i];
}

bool BotControl::Sense(int ray) {
  if (!lookPos) return false;
  hit = RaycastHit{};
  const Vector3 origin = rayStart_[ray], direction = rayDir_[ray];
  if (direction == Vector3(0, 0, 0)) return false;
  const float side = kSensors[ray].first;
  Collider* nearest = nullptr;
  float best = 0;
  Vector3 normal(0, 0, 0);
  for (const Candidate& candidate : candidates_) {
    float t;
    Vector3 n;
    if (candidate.shape.Raycast(origin, direction, sensorLength, t, n) && (!nearest || t < best)) {
      nearest = candidate.collider;
      best = t;
      normal = n;
    }
  }
  if (!nearest) return false;
  hit.collider = nearest;
  hit.distance = best;
  hit.point = origin + direction * best;
  hit.normal = normal;
  auto brakesFor = [this, side](Collider* c) -> GameObject* {
    if (SelfReaction(c)) return nullptr;
    GameObject* g = c->gameObject();
    Tram* own = g->GetComponent<Tram>();
    Tram* up = own ? own : g->GetComponentInParent<Tram>();
    if (IsSelfSeen(own) || IsSelfSeen(up) || IsSelfSeen(g->GetComponentInChildren<Tram>())) return nullptr;
    // The left sensor brakes for vehicles only.
    if (side < 0 && !up) return nullptr;
    return g;
  };
  GameObject* seen = brakesFor(nearest);
  if (!seen) return false;
  // Something nearer that is not tagged "Tram" hides it from the ray.
  RaycastHit first;
  if (Physics::Raycast(origin, direction, first, best + 1e-3f, Physics::DefaultRaycastLayers)) {
    Collider* c = first.collider.get();
    if (c && c != nearest && first.distance < best) {
      hit = first;
      if (!c->CompareTag("Tram")) return false;
      seen = brakesFor(c);
      if (!seen) return false;
    }
  }
  whoISee = seen;
  return true;
}

bool BotControl::SelfReaction(const Collider* collider) const {
  if (!collider) return false;
  return std::any_of(tramColliders.begin(), tramColliders.end(),
                     [collider](const Ref<Collider>& c) { return c.get() == collider; });
}

bool BotControl::TailReaction(const Collider* collider) const {
  const Tram* car = main.get();
  if (!collider || !car) return false;
  int guard = 0;
  for (const Tram* behind = car->tail.get(); behind && guard < 64; behind = behind->tail.get(), ++guard) {
    if (behind->botControl.SelfReaction(collider)) return true;
  }
  return false;
}

bool BotControl::IsSelfSeen(Tram* other) const {
  // A car nobody's bot drives sees nothing now, whatever it saw when a bot last drove it.
  if (!other || !other->AI || other->slave) return false;
  auto seesMe = [this](const BotControl& bot) {
    GameObject* seen = bot.whoISee.get();
    if (!seen) return false;
    const Collider* first = seen->GetComponent<Collider>();
    return SelfReaction(first) || TailReaction(first);
  };
  if (seesMe(other->botControl)) return true;
  Tram* head = other->head.get();
  if (!head || head->slave) return false;
  return seesMe(head->botControl);
}

Task BotControl::Stop() {
  Tram* car = main.get();
  if (!car) co_return;
  isStopped = true;
  isDriving = false;
  const float startSpeed = car->speed;
  float elapsedTime = 0;
  if (resumeCoroutine.IsRunning()) resumeCoroutine.Stop();
  while (elapsedTime < brakeTime) {
    // An acceleration began since (a restart, the stop's departure, the player handing
    // the car back): it holds the speed now, and the brake must not set it to 0 at its
    // end nor free the slot of the ramp that replaced it.
    if (!isStopped) co_return;
    car->speed = startSpeed + Mathf::Clamp01(elapsedTime / brakeTime) * (0 - startSpeed);
    elapsedTime += Time::deltaTime();
    co_await WaitForNextFrame();
  }
  if (!isStopped) co_return;
  car->speed = 0;
  if (!resumeCoroutine.IsRunning()) resumeCoroutine = {};
}

Task BotControl::Resume() {
  Tram* car = main.get();
  if (!car) co_return;
  isStopped = false;
  float elapsedTime = 0;
  const float startSpeed = car->speed;
  const float targetSpeed = maxSpeed;
  while (elapsedTime < razgonTime) {
    if (isStopped) co_return;
    car->speed = startSpeed + Mathf::Clamp01(elapsedTime / razgonTime) * (targetSpeed - startSpeed);
    elapsedTime += Time::deltaTime();
    co_await WaitForNextFrame();
  }
  if (isStopped) co_return;
  car->speed = targetSpeed;
  co_await WaitForEndOfFrame();
  isDriving = true;
}

Task BotControl::CheckSpeed() {
  Tram* car = main.get();
  if (!car) co_return;
  bool playerControl = true;
  while (true) {
    if (!car->AI) {
      playerControl = true;
      co_await WaitUntil([car] { return car->AI; });
    }
    if (playerControl) {
      // The loop's first pass, and every hand-back from the player: the bot drives off.
      StartResume();
      playerControl = false;
      co_await WaitForNextFrame();
    } else if (useBrake && !isStopped) {
      car->StartCoroutine(Stop(), "Stop");
      co_await WaitForSeconds(checkInterval);
    } else if (!useBrake && !isStopped && !isDriving && !onStop) {
      if (!resumeCoroutine.IsRunning()) StartResume();
      co_await WaitForNextFrame();
    } else if (!useBrake && isStopped && !isDriving && !onStop) {
      // The track is free: drive on after two seconds; a car still in the way then is
      // caught by the next pass.
      co_await WaitForSeconds(2);
      if (!resumeCoroutine.IsRunning()) StartResume();
    } else {
      if (car->speed < 0.1f) car->speed = 0;
      if (car->speed > maxSpeed - 0.1f) car->speed = maxSpeed;
      co_await WaitForSeconds(checkInterval);
    }
  }
}

std::string BotControl::HeldBy(const Tram& start) {
  if (start.botControl.onStop) return "остановка";
  std::vector<const Tram*> visited{&start};
  const Tram* car = &start;
  for (int guard = 0; guard < 256; ++guard) {
    GameObject* seen = car->botControl.whoISee.get();
    if (!seen || !seen->GetComponent<Collider>()) return {};
    if (seen->GetComponentInParent<TrafficLight>() || seen->GetComponentInParent<SignalSystem>()) return "сигнал";
    Tram* lead = LeadOf(CollisionGuard::VehicleOf(*seen->GetComponent<Collider>()));
    if (!lead) return {};
    if (std::find(visited.begin(), visited.end(), lead) != visited.end()) return {};  // a ring
    visited.push_back(lead);
    if (!lead->AI) return lead->playerHere ? "игрок" : std::string{};
    if (lead->route.empty()) return {};  // halts for good until it gets a route
    if (lead->botControl.onStop) return "остановка";
    if (std::fabs(lead->normalSpeed) > kStandingSpeed) return "движется";
    car = lead;
  }
  return {};
}

void BotControl::WatchStanding() {
  Tram* car = main.get();
  if (!car) return;
  if (std::fabs(car->normalSpeed) > kStandingSpeed) {
    standing_ = sinceReason_ = 0;
    stuckReport.clear();
    return;
  }
  // The reason is looked for once a second (it walks the queue ahead) and before a warning.
  standing_ += Time::deltaTime();
  sinceReason_ += Time::deltaTime();
  const bool due = standing_ >= stuckAfter && stuckReport.empty();
  if ((sinceReason_ >= 1 || due) && !HeldBy(*car).empty()) {
    standing_ = sinceReason_ = 0;
    stuckReport.clear();
    return;
  }
  if (sinceReason_ >= 1) sinceReason_ = 0;
  if (!due) return;
  const Bogie* front = car->move._frontBogie.get();
  const WaypointContainer* segment = front ? front->waypointContainer.get() : nullptr;
  const std::string carName = car->prefab ? car->prefab->name : car->gameObject()->name;
  stuckReport = "Бот стоит без причины " + std::to_string(static_cast<int>(standing_)) + " с: " + carName +
                ", участок " + (segment ? NameOf(segment->gameObject()) : std::string("нет")) + ", видит: " +
                NameOf(whoISee.get());
  Debug::LogWarning(stuckReport);
}

}  // namespace zelv
