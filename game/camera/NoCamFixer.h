#pragma once
// Makes sure some camera always shows: when every camera tagged "MainCamera" is off
// (and the free camera is not flying), it switches on the first camera of the car the
// player drives, logging "Все камеры отключены". The spawner and save/load call Init
// after the fleet changes, since new cars bring new cameras.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "game/camera/FreeCam.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Switcher;

class NoCamFixer : public Component {
 public:
  ZELV_COMPONENT(NoCamFixer)
  static void Reflect(TypeBuilder<NoCamFixer>& t);
  Ref<Switcher> switcher;
  Ref<FreeCam> freeCam;
  std::vector<Ref<Camera>> cams;

  void Start() override;
  void FixedUpdate() override;
  // Collects the main cameras again and repairs the view at once if all are off.
  void Init();
  // True unless some camera of the list still exists and is enabled.
  bool AllCamerasOff() const;

 private:
  void Repair();
};

}  // namespace zelv
