#pragma once
// A stop platform. Its object carries a trigger zone along the track, a marker shown
// green (free), yellow (a vehicle is being served) or red (the vehicle has left, the
// stop reloads), and, as children, the walkers (`Passenger`) that wait there.
//
// When the leading car of a vehicle that can carry a route enters the zone, the stop
// runs one cycle with it: a bot is braked and its doors opened; the player's car is
// waited for until it stands in the zone with its doors open. Every walker is then
// sent to a door on the platform's side of the vehicle; they vanish there and count
// themselves. When all have boarded, a bot dwells, closes its doors and leaves; the
// player's car is released at once. Once the doors are closed the stop stays closed
// for `reloadTime`, then puts every walker back on the platform and is free again.
//
// A watch resets the stop when the served vehicle is `criticDistance` or more away;
// a reset also ends a cycle that is still running, and a vehicle removed from the
// scene mid-cycle resets the stop too, so a stop is never held for ever.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/loop/Task.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/bots/Passenger.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class Stop : public Component {
 public:
  ZELV_COMPONENT(Stop)
  static void Reflect(TypeBuilder<Stop>& t);
  // The vehicle being served (its leading car).
  Ref<Tram> tram;
  Transform* _transform = nullptr;
  // Dwell of a bot after the last walker has boarded, s.
  float StopTime = 3;
  // After the departure the stop accepts no vehicle for this long, s.
  float reloadTime = 15;
  float distanceTotram = 0;
  float criticDistance = 100;
  // A cycle is under way (from arrival to the reset).
  bool stopAreWorking = false;
  // A vehicle is held at the stop (from zone entry to departure).
  bool stopOccupied = false;
  // The reload time is running (or a reset is in progress).
  bool stopIsReloading = false;
  std::vector<Ref<Passenger>> passenger;
  std::vector<Vector3> originalPositions;
  Ref<MeshRenderer> marker;
  std::shared_ptr<Material> red;
  std::shared_ptr<Material> yellow;
  std::shared_ptr<Material> green;

  void Start() override;
  void OnEnable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // Starts the stop cycle with `tram`.
  void OnStop();
  // Puts the stop back to free at once: walkers on the platform, no vehicle.
  void RestartStop();
  void CheckDistanceToTram();
  void CheckMarkerState();
  void SetMarkerColors();
  // True when no walker's object is active (also without walkers).
  bool AllPassengersDisabled() const;

  // The player's car is held here and the stop waits for it to stand in the zone with
  // its doors open (what the first-approach hint explains).
  bool waitingForPlayerDoors() const { return waitingForPlayerDoors_; }
  // The served car overlaps the zone.
  bool tramInZone() const { return tramContacts_ > 0; }

 private:
  Task StopCycle();
  Task DistanceWatch();
  Task MarkerStateTask();
  Task MarkerColorTask();
  void Reset();
  void LaunchWatches();
  // Doors of the served vehicle that walkers may be sent to, in dispatch order.
  std::vector<Transform*> DoorTargets(Tram* served) const;
  std::shared_ptr<Material> MarkerMaterial() const;

  TaskHandle cycle_;
  int tramContacts_ = 0;
  bool waitingForPlayerDoors_ = false;
};

}  // namespace zelv
