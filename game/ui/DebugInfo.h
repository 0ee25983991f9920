#pragma once
// The driving screen's view of the car the player is in: indicator icons (current
// collector, doors, who drives, blinkers) recoloured every frame, the route label and
// the car's name, always on screen; a multi-line debug text (model, speed, states,
// route, position) that F2 shows and hides; and the frame-rate label, shown when the
// "EnableFPS" option is on, green from 59 frames a second, yellow from 29, red below.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/loop/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizedWord.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Switcher;
class Tram;

class DebugInfo : public Component {
 public:
  ZELV_COMPONENT(DebugInfo)
  static void Reflect(TypeBuilder<DebugInfo>& t);
  Ref<Text> text;
  Ref<Text> routeLabel;
  Ref<Text> fps;
  Ref<Switcher> switcher;
  std::string tramName;
  std::string tramstatus, doorsStatus, controls, blinkers, route;
  float speed = 0;
  Vector3 position{0, 0, 0};
  bool AI = false;
  Ref<Image> control, shtangi, doorsOpen, doorsClose, leftBlinker, rightBlinker;
  int _FPS = 0;
  // Which car the player is in (the car's own name, "T3SU (0)"); optional.
  Ref<Text> carLabel;
  // A backdrop shown and hidden with the debug text; optional.
  Ref<Image> textPanel;

  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  // The frame-rate label's colour for a rate.
  static Color FpsColor(int framesPerSecond);
  // The debug text for the state gathered last (the fields above).
  std::string DebugText() const;

 private:
  Tram* Car() const;
  Task RefreshFps();
  // The debug text, put together again only when a value it shows changed.
  void ShowDebugText(Text& t);

  LocalizedWord collectorWord_, doorsWord_, controlsWord_, blinkersWord_;
  // What the debug text was last made from: the values above and the language table.
  struct Shown {
    bool valid = false;
    int fps = 0, speed = 0, table = 0;
    bool tableLoaded = false;
    Vector3 position{0, 0, 0};
    std::string tramName, tramstatus, doorsStatus, controls, blinkers, route;
  };
  Shown shown_;
};

}  // namespace zelv
