#pragma once
// The vehicle root, one per car. It owns the car's ten sub-objects, wires them when it
// is enabled, and drives them: each fixed step runs the player's controls or the bot
// driver, sets the body on its bogies and passes speed and route to the car behind;
// each frame step handles the player's camera, bot and door keys.
//
// Cars coupled into a consist link to the car in front (`head`) and behind (`tail`);
// every car but the first is a `slave` that runs no driver and takes its speed and
// route from the car in front, one link per fixed step.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/bots/BotControl.h"
#include "game/bots/TramStatistic.h"
#include "game/content/TramRepaint.h"
#include "game/vehicle/AnimParts.h"
#include "game/vehicle/CollisionGuard.h"
#include "game/vehicle/Lights.h"
#include "game/vehicle/MoveTram.h"
#include "game/vehicle/PlayerControl.h"
#include "game/vehicle/Speedometer.h"
#include "game/vehicle/TramMirror.h"
#include "game/vehicle/TramSound.h"
#include "game/vehicle/WaypointContainer.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Pricep;

class Tram final : public Component {
 public:
  ZELV_COMPONENT(Tram)
  static void Reflect(TypeBuilder<Tram>& t);
  // The top-level object of this vehicle (the copy of its template).
  Ref<GameObject> prefab;
  bool playerHere = false;
  // The current collector is raised, so traction is available.
  bool isOn = false;
  // The bot driver drives this car (otherwise the player control does).
  bool AI = false;
  Transform* _transform = nullptr;
  // Passenger door points.
  std::vector<Ref<Transform>> doors;
  // Commanded speed along the track, m/s.
  float speed = 0;
  // The speed actually applied (front bogie speed times its direction), as displayed.
  float normalSpeed = 0;
  // The segment the car was placed on; a bogie without a segment takes this one.
  Ref<WaypointContainer> currentRoute;
  // Route (line) name; the empty string means no route.
  std::string route = "0";
  bool canHaveRoute = true;
  MoveTram move;
  PlayerControl playerControl;
  BotControl botControl;
  Lights lights;
  AnimParts animParts;
  Speedometer speedometer;
  TramSound tramSound;
  TramStatistic tramStatistic;
  TramRepaint tramRepaint;
  TramMirror tramMirror;
  std::vector<Ref<Camera>> cameras;
  int camIndex = 0;
  Ref<Tram> tail;
  Ref<Tram> head;
  bool slave = false;
  // Stops this consist (led by this car) short of any other car's body.
  CollisionGuard collisionGuard;

  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  // The car's own fields past the first lines, then what its last step went through
  // (its body, sensor base, bogies and bodies), a few calls ahead of its step.
  void PrefetchStep(int stage) const override;

  // Hands a next segment to every bogie of this car and of every car behind, after the
  // segments they have pending already, so each bogie runs every segment the leading
  // bogie ran, in order. Nothing happens for none.
  void SetNextWaypointContainer(WaypointContainer* nextContainer);
  // Sends both bogies back to the first point of their segment.
  void ResetPoint();
  // True when none of the car's cameras is enabled (also without cameras).
  bool AllCamerasDisactive() const;

  // This car and the cars behind it, in order along the tail links. A car met a second
  // time ends the walk, so wrongly linked cars cannot loop.
  std::vector<Tram*> ConsistFromHere();
  // The rear sections (`Pricep`) under this vehicle's top object.
  const std::vector<Ref<Pricep>>& RearSections();

 private:
  // The player drives this consist from this, its leading car.
  bool DrivenByPlayer();
  void DisableAllCameras();
  Task CheckControls();
  std::vector<Ref<Pricep>> sections_;
  bool sectionsKnown_ = false;
  const GameObject* sectionsOf_ = nullptr;
  // Where the last fixed step read, taken at its end: only ever fetched ahead, never
  // read through, so one left pointing at memory freed since does no harm.
  void NoteStepMemory();
  static constexpr size_t kStepMemory = 16;
  const void* stepMemory_[kStepMemory] = {};
  uint16_t stepMemoryBytes_[kStepMemory] = {};
  size_t stepMemoryCount_ = 0;
};

}  // namespace zelv
