#pragma once
// Makes sure the repaint library and save folders exist and records the screen
// size, once before its first step.
#include <string>

#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class FirstStart : public Component {
 public:
  ZELV_COMPONENT(FirstStart)
  static void Reflect(TypeBuilder<FirstStart>& t);

  // The model folders made in the library root, in this order.
  static constexpr const char* kModelFolders[] = {"605", "LMLVS", "MTV-82", "T3SU"};

  void Start() override;
  void CheckRepaintsFolders();
  void CheskSavesFolders();
  void GetResolution();
};

}  // namespace zelv
