#pragma once
// A walker waiting at a stop. It stands idle until the stop gives it a door of the
// vehicle as `target`, then walks there, turning smoothly, and stands while another
// walker is right in front of it. When it touches a door's trigger zone (tag "Door")
// it counts itself into the statistics of that door's vehicle and vanishes (its
// object is deactivated); the stop puts it back on the platform later.
//
// The look-ahead ray runs also while the walker waits: two walkers that see each
// other resolve the deadlock by the second one vanishing, with a log message, and that
// one is not counted as boarded. Walkers carry colliders tagged "Player".
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RayMemo.h"

namespace zelv {

template <class T>
class TypeBuilder;

// It watches its own transform, so a walker that stands still (nothing moved it or its
// stop) casts its look-ahead from where it was without reading the transform again.
class Passenger : public Component, public TransformWatcher {
  // What a waiting walker's step reads lies together, from the front (the step loop
  // fetches a component's first lines ahead): the transform watch, where the last
  // look-ahead started and pointed, the fields the step tests, then the remembered ray
  // (its answer, read only on a hit, last).
  bool moved_ = true;  // the transform changed since it was last read (or never was)
  // What the animator was last told, so that a fixed step sets only what changed.
  int8_t shownIdle_ = -1, shownWalk_ = -1;
  Vector3 lookedFrom_{0}, lookedAlong_{0};

 public:
  ZELV_COMPONENT(Passenger)
  static void Reflect(TypeBuilder<Passenger>& t);
  Ref<Transform> target;
  bool isStopped = false;
  // Origin of the look-ahead ray, in world axes from the walker's position.
  Vector3 lookPos{0, 0.5f, 0};
  float lookDistance = 0.5f;
  Ref<GameObject> whoISee;

 private:
  // A waiting walker's look-ahead is the same ray step after step: answered from here
  // while nothing near it changed (PrefetchStep fetches what it will read).
  RayMemo lookMemo_;

 public:
  Ref<Animator> anim;
  float moveSpeed = 1;
  float rotationSpeed = 5;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnWatchedTransformChanged() override { moved_ = true; }
  // Its transform, and the grid cells of its last look-ahead.
  void PrefetchStep(int stage) const override;

  void Move();
  void Brain();
  void SetAnimState();

  // The text logged when a walker vanishes because two walkers blocked each other.
  // The most walkers a ring of walkers waiting for each other is followed round.
  static constexpr int kLongestRing = 8;
  static constexpr const char* kBlockedMessage = ": Пассажир был отключен из-за столкновения с другим пассажиром";

};

}  // namespace zelv
