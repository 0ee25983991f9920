#pragma once
// The motion sub-object of a car: hands the car's speed to its two bogies and sets the
// car body on them, leading the line between them by a small yaw that grows with speed.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;
class Bogie;

class MoveTram {
 public:
  static void Reflect(TypeBuilder<MoveTram>& t);
  Ref<Tram> main;
  Ref<GameObject> frontBogie;
  Ref<GameObject> rearBogie;
  Ref<Bogie> _frontBogie;
  Ref<Bogie> _rearBogie;
  // Turn factor of the body at speeds of zero or less.
  float rotateSpeed = 1;
  // The rear of this car (of the whole consist, for the leading car) stands at the
  // start of the rails.
  bool railsEnd = false;
  Transform* _transform = nullptr;

  void Init(Tram* tram);
  // A bogie of this car's consist stands at the end of open rails with nothing pending:
  // no forward speed.
  bool RailsEndAhead() const;
  // Once per fixed step of the root.
  void Move();

 private:
  // What the last Move set the body from (its bogies and lead) and where that put it.
  bool placed_ = false;
  Vector3 placedPivot_{0, 0, 0}, placedAhead_{0, 0, 0}, placedPosition_{0, 0, 0};
  float placedLead_ = 0;
  Quaternion placedRotation_{1, 0, 0, 0};
};

}  // namespace zelv
