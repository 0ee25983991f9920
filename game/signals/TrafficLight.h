#pragma once
// A traffic light for a crossing of two directions, X and Z: green for X while Z has
// red, amber, green for Z while X has red, amber, and again. With flashing green (the
// setting "MigayshiyZeleniy") each green ends with three flashes in 3 s and the amber
// is 2 s shorter. A light out of service only blinks amber. It acts on vehicles only
// through its light objects: a red light may carry a collider tagged "Tram", which the
// bots brake for while it is shown.
//
// The cycle keeps to its own clock: each phase ends a fixed time after the phase before
// ended, not after the frame that noticed it, so it does not drift with the frame rate.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Task.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StoredValue.h"

namespace zelv {

template <class T>
class TypeBuilder;

class TrafficLight : public Component {
 public:
  ZELV_COMPONENT(TrafficLight)
  static void Reflect(TypeBuilder<TrafficLight>& t);
  std::vector<Ref<GameObject>> redLightX;
  std::vector<Ref<GameObject>> greenLightX;
  std::vector<Ref<GameObject>> redLightZ;
  std::vector<Ref<GameObject>> greenLightZ;
  std::vector<Ref<GameObject>> yellowLight;
  float XTime = 10;
  float bufferTime = 5;
  // The amber time in force: `bufferTime`, or 2 s less with flashing green.
  float newBufferTime = 5;
  float ZTime = 10;
  bool notWorking = false;
  // Flashing green is on.
  bool MZ = false;

  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;
  // One pass of the cycle; each pass ends by launching the next.
  Task TrafficLightCycle();

 private:
  // Reads the setting into MZ and newBufferTime.
  void ReadSetting();
  // Waits until `seconds` after the end of the previous wait of the cycle.
  WaitAwaiter Hold(double seconds);
  Task Flash(std::vector<Ref<GameObject>>& lights);
  static void SetGroup(const std::vector<Ref<GameObject>>& lights, bool on);
  void AllOff();
  double phaseEnd_ = 0;
  bool started_ = false;
  StoredInt<FilePrefs> setting_{"MigayshiyZeleniy", 0};  // read every step
};

}  // namespace zelv
