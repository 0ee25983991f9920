#pragma once
// A track switch: a trigger zone over the point where tracks part or join. When the
// leading car of a vehicle enters it, the switch hands the vehicle its next segment:
// a diverging switch picks the branch listed for the vehicle's route, or the one its
// blinkers show; a converging switch always hands over its continuation.
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace zelv {

class Strelka;
class Tram;
class WaypointContainer;
class Collider;

// Diverging: one track splits into a left and a right branch.
struct Razvodnaya {
  Ref<Strelka> main;
  Ref<WaypointContainer> left;
  Ref<WaypointContainer> right;
  std::vector<std::string> toLeft;
  std::vector<std::string> toRight;
  Ref<Transform> marker;
  Ref<Tram> tram;

  void Init(Strelka* strelka) { main = strelka; }
  void OnEnter(Collider& other);
  void OnExit() { tram = nullptr; }
  // Chooses the branch for the car in `tram` and hands it over.
  void Switch();
  void SwitchLeft();
  void SwitchRight();
  static void Reflect(TypeBuilder<Razvodnaya>& t);
};

// Converging: a branch joins a through track.
struct Shodnaya {
  Ref<Strelka> main;
  Ref<WaypointContainer> route;
  Ref<Tram> tram;

  void Init(Strelka* strelka) { main = strelka; }
  void OnEnter(Collider& other);
  void OnExit() { tram = nullptr; }
  static void Reflect(TypeBuilder<Shodnaya>& t);
};

class Strelka : public Component {
 public:
  ZELV_COMPONENT(Strelka)
  enum class Type : int32_t { Разводная = 0, Сходная = 1 };

  Type type = Type::Разводная;
  Razvodnaya razvodnaya;
  Shodnaya shodnaya;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  static void Reflect(TypeBuilder<Strelka>& t);

 private:
  Task CheckMarkerState();
};

ZELV_ENUM_NAMES(Strelka::Type, {{"Разводная", Strelka::Type::Разводная}, {"Сходная", Strelka::Type::Сходная}})

}  // namespace zelv
