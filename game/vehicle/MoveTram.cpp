#include "game/vehicle/MoveTram.h"

#include "engine/core/Reflection.h"
#include "engine/loop/Time.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void MoveTram::Reflect(TypeBuilder<MoveTram>& t) {
  t.Field("main", &MoveTram::main)
      .Field("frontBogie", &MoveTram::frontBogie)
      .Field("rearBogie", &MoveTram::rearBogie)
      .Field("_frontBogie", &MoveTram::_frontBogie)
      .Field("_rearBogie", &MoveTram::_rearBogie)
      .Field("rotateSpeed", &MoveTram::rotateSpeed)
      .Field("railsEnd", &MoveTram::railsEnd);
}

void MoveTram::Init(Tram* tram) {
  main = tram;
  _transform = tram->transform();
  _frontBogie = frontBogie ? frontBogie->GetComponent<Bogie>() : nullptr;
  _rearBogie = rearBogie ? rearBogie->GetComponent<Bogie>() : nullptr;
  // Only a bogie on no segment yet is put on the car's start segment: enabling a car
  // again must leave a bogie that drove on to another segment where it runs.
  if (_frontBogie && !_frontBogie->waypointContainer) _frontBogie->waypointContainer = main->currentRoute;
  if (_rearBogie && !_rearBogie->waypointContainer) _rearBogie->waypointContainer = main->currentRoute;
}

bool MoveTram::RailsEndAhead() const {
  const Tram* tram = main.get();
  if (!tram) return false;
  // Every car of the consist, from its leading car: one bogie at the end stops them all.
  Tram* lead = const_cast<Tram*>(tram);
  for (int guard = 0; lead->head && guard < 64; ++guard) lead = lead->head.get();
  // Along the links, not ConsistFromHere: asked every step of every moving car, a list
  // would be a heap allocation each time. Bounded like the walk to the lead above.
  int guard = 0;
  for (const Tram* car = lead; car && guard < 64; car = car->tail.get(), ++guard) {
    const MoveTram& m = car->move;
    if ((m._frontBogie && m._frontBogie->StandsAtRailsEnd()) || (m._rearBogie && m._rearBogie->StandsAtRailsEnd())) {
      return true;
    }
  }
  return false;
}

void MoveTram::Move() {
  Tram* tram = main.get();
  Bogie* front = _frontBogie.get();
  Bogie* rear = _rearBogie.get();
  // A car without its two bogies has nothing to stand on.
  if (!tram || !front || !rear || !_transform) return;

  tram->normalSpeed = front->speed * static_cast<float>(front->direction);
  if (!front->waypointContainer) front->waypointContainer = tram->currentRoute;
  if (!rear->waypointContainer) rear->waypointContainer = tram->currentRoute;
  if (!tram->tail) railsEnd = rear->railsEnd;
  if (railsEnd && tram->speed < 0) tram->speed = 0;
  if (tram->speed > 0 && RailsEndAhead()) tram->speed = 0;
  front->speed = tram->speed;
  rear->speed = tram->speed;

  // Set afresh from the bogies every step, so the lead does not add up: on the rear
  // bogie, facing the front one, turned on by the lead.
  const Vector3 pivot = rear->transform()->position();
  const Vector3 ahead = front->transform()->position();
  const float dt = Time::deltaTime();
  const float lead = tram->speed > 0 ? tram->speed * dt : -tram->speed * rotateSpeed * dt;
  // A car standing on bogies that stood still too is where the last step put it: setting
  // the same place again would only send its hundred parts through another update.
  if (placed_ && pivot == placedPivot_ && ahead == placedAhead_ && lead == placedLead_ &&
      _transform->position() == placedPosition_ && _transform->rotation() == placedRotation_) {
    return;
  }
  const Quaternion turn = Quat::AngleAxis(lead, Vec3::up);
  _transform->SetPositionAndRotation(pivot, turn * Quat::LookRotation(ahead - pivot, Vec3::up));
  placed_ = true;
  placedPivot_ = pivot;
  placedAhead_ = ahead;
  placedLead_ = lead;
  placedPosition_ = _transform->position();
  placedRotation_ = _transform->rotation();
}

}  // namespace zelv
