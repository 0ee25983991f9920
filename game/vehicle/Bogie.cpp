#include "game/vehicle/Bogie.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/loop/Time.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StoredValue.h"

namespace zelv {

void Bogie::Reflect(TypeBuilder<Bogie>& t) {
  t.Field("speed", &Bogie::speed)
      .Field("direction", &Bogie::direction)
      .Field("rotateSpeed", &Bogie::rotateSpeed)
      .Field("railsEnd", &Bogie::railsEnd)
      .Field("smooth", &Bogie::smooth)
      .Field("prevContainers", &Bogie::prevContainers)
      .Field("waypointContainer", &Bogie::waypointContainer)
      .Field("nextContainer", &Bogie::nextContainer)
      .Field("laterContainers", &Bogie::laterContainers)
      .Field("railsEndAhead", &Bogie::railsEndAhead)
      .Field("currentWaypointIndex", &Bogie::currentWaypointIndex)
      .Field("currentPrevContainer", &Bogie::currentPrevContainer)
      .Field("axis", &Bogie::axis)
      .Field("Wheels", &Bogie::Wheels)
      .Field("wheelsSpeedMultiplier", &Bogie::wheelsSpeedMultiplier)
      .Field("pivot", &Bogie::pivot);
}

void Bogie::OnEnable() {
  _transform = transform();
  StartCoroutine(CheckSmooth(), "CheckSmooth");
  direction = 1;
  if (pivot) StartCoroutine(FixPosition(), "FixPosition");
}

void Bogie::FixedUpdate() { Move(); }

namespace {
void PrefetchLines(const void* from, size_t bytes) {
  const char* p = static_cast<const char*>(from);
  for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(p + at);
}
}  // namespace

void Bogie::PrefetchStep(int stage) const {
  Component::PrefetchStep(stage);
  if (stage == 0) {
    // The step loop fetches the first lines of a component; the wheel watches lie beyond.
    PrefetchLines(&wheelWatches_[0], sizeof(wheelWatches_) + sizeof(wheelsSeen_));
    waypointContainer.Prefetch();
  } else {
    if (const WaypointContainer* segment = waypointContainer.get()) segment->PrefetchPoint(currentWaypointIndex);
    for (size_t i = 0; i < wheelCount_; ++i) {
      if (const Transform* w = wheelWatches_[i].watched()) PrefetchLines(w, sizeof(Transform));
    }
  }
}

void Bogie::AddPending(WaypointContainer* segment) {
  if (!segment) return;
  const WaypointContainer* last = !laterContainers.empty() ? laterContainers.back().get() : nextContainer.get();
  if (last == segment) return;
  if (!nextContainer) {
    nextContainer = segment;
  } else {
    laterContainers.emplace_back(segment);
  }
}

bool Bogie::StandsAtRailsEnd() const {
  if (!railsEndAhead || nextContainer) return false;
  const WaypointContainer* segment = waypointContainer.get();
  Vector3 end;
  if (!segment || segment->waypoints.empty() || !segment->PointPosition(segment->count() - 1, end)) return true;
  return Vec3::Distance(transform()->position(), end) < 1e-4f;
}

bool Bogie::IsOpen(const WaypointContainer& segment) {
  const int n = segment.count();
  if (n < 2) return false;
  float longest = 0;
  Vector3 previous;
  bool hasPrevious = segment.PointPosition(0, previous);
  for (int i = 1; i < n; ++i) {
    Vector3 here;
    const bool has = segment.PointPosition(i, here);
    if (hasPrevious && has) longest = std::max(longest, Vec3::Distance(previous, here));
    previous = here;
    hasPrevious = has;
  }
  Vector3 first, last;
  if (!segment.PointPosition(0, first) || !segment.PointPosition(n - 1, last)) return false;
  // A millimetre of slack, so a loop whose closing step is as long as its others
  // (rounding aside) counts as closed.
  return Vec3::Distance(first, last) > longest + 1e-3f;
}

void Bogie::PassSegmentEnd() {
  if (nextContainer) {
    prevContainers.push_back(waypointContainer);
    waypointContainer = nextContainer;
    nextContainer = nullptr;
    if (!laterContainers.empty()) {
      nextContainer = laterContainers.front();
      laterContainers.erase(laterContainers.begin());
    }
    currentWaypointIndex = 1;
    currentPrevContainer++;
    railsEndAhead = false;
  } else if (waypointContainer && IsOpen(*waypointContainer)) {
    currentWaypointIndex = waypointContainer->count() - 1;
    railsEndAhead = true;
  } else {
    currentWaypointIndex = 0;
  }
}

void Bogie::Move() {
  WaypointContainer* segment = waypointContainer.get();
  if (!segment || segment->waypoints.empty()) return;
  const float dt = Time::deltaTime();

  railsEnd = prevContainers.empty() && currentWaypointIndex <= 0;
  float v = speed * static_cast<float>(direction);
  if (railsEnd && v < 0) v = 0;

  // Placed or restored elsewhere since the rails ended: the end no longer holds.
  if (railsEndAhead && currentWaypointIndex != segment->count() - 1) railsEndAhead = false;

  if (v > 0 && railsEndAhead) {
    if (nextContainer) {
      PassSegmentEnd();
      segment = waypointContainer.get();
    } else {
      // Onto the last point and no farther, whatever the mode: the rails end there.
      Vector3 end;
      if (segment->PointPosition(segment->count() - 1, end)) {
        _transform->SetPosition(Vec3::MoveTowards(_transform->position(), end, v * dt));
      }
      v = 0;
    }
  }

  if (v > 0) {
    // An index set from outside (placement, a reset, a save) may point past the
    // segment; treat it like running off its end rather than reading past the list.
    if (currentWaypointIndex < 0) currentWaypointIndex = 0;
    if (currentWaypointIndex >= segment->count()) {
      PassSegmentEnd();
      segment = waypointContainer.get();
      if (currentWaypointIndex >= segment->count()) currentWaypointIndex = 0;
    }
    Vector3 target;
    if (segment->waypoints.empty()) {
      // A pending segment without points was taken: nothing to run towards.
    } else if (segment->PointPosition(currentWaypointIndex, target)) {
      const float step = v * dt;
      Vector3 position = _transform->position();
      if (smooth) {
        position += _transform->forward() * step;
      } else {
        position = Vec3::MoveTowards(position, target, step);
      }
      Quaternion rotation = _transform->rotation();
      const Vector3 look = target - position;
      // Standing exactly on the target gives no direction to look along; keep the
      // heading instead of swinging towards the world's forward axis.
      if (glm::dot(look, look) > 1e-12f) {
        rotation = Quat::Slerp(rotation, Quat::LookRotation(look, Vec3::up),
                               Mathf::Clamp01(dt * v * rotateSpeed));
      }
      _transform->SetPositionAndRotation(position, rotation);
      if (Vec3::Distance(position, target) < kArrivalDistance) {
        currentWaypointIndex++;
        if (currentWaypointIndex >= segment->count()) PassSegmentEnd();
      }
    } else {
      // A point removed from the segment counts as passed, so the bogie does not
      // stand in front of a gap for ever.
      currentWaypointIndex++;
      if (currentWaypointIndex >= segment->count()) PassSegmentEnd();
    }
  }

  // The wheels follow the handed-over speed, so at a negative speed they turn
  // backwards while the bogie stands.
  const float spin = dt * speed * wheelsSpeedMultiplier * 100.0f * static_cast<float>(direction);
  // A standing bogie's wheels stand too (a turn by nothing would still update them).
  if (spin == 0) return;
  SpinWheels(spin);
}

void Bogie::SpinWheels(float degrees) {
  // The wheel list is read again when it grew or was replaced; the watches stand in for
  // its references (a removed wheel's watch reads as watching nothing), so a step does
  // not go through each reference's life record.
  if (Wheels.data() != wheelsSeen_ || Wheels.size() != wheelsSeenCount_) {
    wheelsSeen_ = Wheels.data();
    wheelsSeenCount_ = Wheels.size();
    wheelCount_ = Wheels.size() <= kWatchedWheels ? Wheels.size() : 0;
    for (size_t i = 0; i < kWatchedWheels; ++i) {
      Transform* w = i < wheelCount_ ? Wheels[i].get() : nullptr;
      if (w) {
        w->AddWatcher(&wheelWatches_[i]);
      } else if (Transform* old = wheelWatches_[i].watched()) {
        old->RemoveWatcher(&wheelWatches_[i]);
      }
    }
  }
  if (wheelCount_ == 0) {
    for (const Ref<Transform>& wheel : Wheels) {
      if (Transform* w = wheel.get()) w->Rotate(axis, degrees, Space::Self);
    }
    return;
  }
  for (size_t i = 0; i < wheelCount_; ++i) {
    if (Transform* w = wheelWatches_[i].watched()) w->Rotate(axis, degrees, Space::Self);
  }
}

Task Bogie::CheckSmooth() {
  while (true) {
    StoredInt<FilePrefs> setting("SmoothMove", 0);
    const int remembered = setting.Get();
    smooth = remembered == 1;
    co_await WaitUntil([&] { return setting.Get() != remembered; });
    // A change of mode skips the current target once: the two modes reach points at
    // different places, and a point the bogie has just left behind is not chased back.
    currentWaypointIndex++;
    if (waypointContainer && currentWaypointIndex >= waypointContainer->count()) PassSegmentEnd();
    co_await WaitForNextFrame();
  }
}

Task Bogie::FixPosition() {
  while (true) {
    co_await WaitForSeconds(1);
    Transform* mount = pivot.get();
    if (mount && Vec3::Distance(_transform->position(), mount->position()) >= kPivotTolerance) {
      _transform->SetPosition(mount->position());
    }
  }
}

}  // namespace zelv
