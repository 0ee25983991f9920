#pragma once
// A short message on the driving screen when the player's car runs into another car
// and stops: `panel` shows for `seconds` with the text of "столкновение" in the
// language's font.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Task.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class CollisionNotice : public Component {
 public:
  ZELV_COMPONENT(CollisionNotice)
  static void Reflect(TypeBuilder<CollisionNotice>& t);
  Ref<GameObject> panel;
  Ref<Text> label;
  float seconds = 3;

  void Awake() override;
  void OnDestroy() override;
  // Shows the message on the map's notice, if the map has one.
  static void Show();
  // The notice of the loaded map, or none.
  static CollisionNotice* Instance() { return instance_.get(); }

 private:
  void Display();
  Task HideLater();
  TaskHandle hide_;
  static inline Ref<CollisionNotice> instance_;
};

}  // namespace zelv
