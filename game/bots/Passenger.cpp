#include "game/bots/Passenger.h"

#include "engine/core/Reflection.h"
#include "engine/loop/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Debug.h"
#include "game/vehicle/CollisionGuard.h"
#include "game/vehicle/Pricep.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void Passenger::Reflect(TypeBuilder<Passenger>& t) {
  t.Field("target", &Passenger::target)
      .Field("anim", &Passenger::anim)
      .Field("moveSpeed", &Passenger::moveSpeed)
      .Field("rotationSpeed", &Passenger::rotationSpeed)
      .Field("lookDistance", &Passenger::lookDistance)
      .Field("whoISee", &Passenger::whoISee)
      .Field("isStopped", &Passenger::isStopped)
      .Field("lookPos", &Passenger::lookPos);
}

void Passenger::Start() {
  anim = gameObject()->GetComponent<Animator>();
  target = nullptr;
  if (Animator* a = anim.get()) {
    a->SetBool("Idle", true);
    shownIdle_ = 1;
  }
}

void Passenger::FixedUpdate() {
  if (Time::timeScale() == 0) return;
  if (target) Move();
  Brain();
  SetAnimState();
}

void Passenger::Move() {
  Transform* self = transform();
  const Transform* goal = target.get();
  if (!goal) return;
  const Vector3 position = self->position();
  const Vector3 toTarget = goal->position() - position;
  const float distance = glm::length(toTarget);
  const Vector3 d = distance < 0.00001f ? Vec3::zero : toTarget / distance;
  if (isStopped) return;
  const float dt = Time::fixedDeltaTime();
  const Vector3 flat(d.x, 0, d.z);
  // Straight above or below the target there is no way to face: keep the heading.
  const Quaternion rotation = glm::dot(flat, flat) < 1e-10f
                                  ? self->rotation()
                                  : Quat::Slerp(self->rotation(), Quat::LookRotation(flat, Vec3::up), rotationSpeed * dt);
  self->SetPositionAndRotation(position + d * moveSpeed * dt, rotation);
}

void Passenger::OnEnable() {
  transform()->AddWatcher(this);
  moved_ = true;
}

void Passenger::OnDisable() { transform()->RemoveWatcher(this); }

void Passenger::PrefetchStep(int stage) const {
  // A walker standing still reads nothing of its transform.
  if (moved_) Component::PrefetchStep(stage);
  if (stage == 0) Physics::PrefetchRay(lookMemo_);
}

void Passenger::Brain() {
  if (moved_) {
    moved_ = false;
    Transform* self = transform();
    self->WatchAgain();  // before the values are taken, so no change slips in between
    lookedFrom_ = self->position();
    lookedAlong_ = self->forward();
  }
  RaycastHit hit;
  if (Physics::RaycastRemembered(lookMemo_, lookedFrom_ + lookPos, lookedAlong_, hit, lookDistance) &&
      hit.collider->CompareTag("Player")) {
    isStopped = true;
    GameObject* seen = hit.collider->gameObject();
    whoISee = seen;
    // Walkers that wait for each other in a ring (two face to face, or three round a
    // door, each seeing the next) never clear by themselves, and the stop would hold
    // its car for good: the one that closes the ring steps out of it.
    const Passenger* other = seen->GetComponent<Passenger>();
    for (int link = 0; other && link < kLongestRing; ++link) {
      const GameObject* next = other->whoISee.get();
      if (next == gameObject()) {
        Debug::Log(gameObject()->name + kBlockedMessage);
        gameObject()->SetActive(false);
        return;
      }
      // One that stepped out earlier in this step may still name who it saw.
      other = next && next->activeInHierarchy() ? next->GetComponent<Passenger>() : nullptr;
    }
    return;
  }
  whoISee = nullptr;
  isStopped = false;
}

void Passenger::SetAnimState() {
  const bool walking = target && !isStopped;
  const int idle = walking ? 0 : 1;
  const int walk = walking ? 1 : 0;
  // Most steps change nothing: the animator is not even looked at then.
  if (idle == shownIdle_ && walk == shownWalk_) return;
  Animator* a = anim.get();
  if (!a) return;
  // Idle before Walk, as a fresh animator would have them set.
  if (idle != shownIdle_) {
    a->SetBool("Idle", idle == 1);
    shownIdle_ = idle;
  }
  if (walk != shownWalk_) {
    a->SetBool("Walk", walk == 1);
    shownWalk_ = walk;
  }
}

void Passenger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Door")) return;
  // Only a walker the stop sent boards: one waiting on the platform is not swept into
  // a car that passes close by without stopping.
  if (!target) return;
  // Nor one sent to another car: walking along the platform to its door it may pass the
  // doors of a car standing behind in the stop (a bot queued behind the player's).
  const Tram* mine = CollisionGuard::VehicleOf(*target);
  const Tram* theirs = CollisionGuard::VehicleOf(other);
  if (mine && theirs != mine) return;
  if (Tram* tram = other.gameObject()->GetComponentInParent<Tram>()) tram->tramStatistic.UpdatePassengers();
  if (Pricep* section = other.gameObject()->GetComponentInParent<Pricep>()) {
    if (Tram* motorCar = section->tram.get()) motorCar->tramStatistic.UpdatePassengers();
  }
  gameObject()->SetActive(false);
}

}  // namespace zelv
