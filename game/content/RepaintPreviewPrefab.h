#pragma once
// One item of the repaint library's list: the preview image, the repaint's name
// and the delete button's operation.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class RepaintsManager;

class RepaintPreviewPrefab : public Component {
 public:
  ZELV_COMPONENT(RepaintPreviewPrefab)
  static void Reflect(TypeBuilder<RepaintPreviewPrefab>& t);

  Ref<Image> icon;
  Ref<Text> label;
  Ref<RepaintsManager> manager;

  // Bound to the item's delete button: asks the manager to confirm.
  void DeleteRepaint();
};

}  // namespace zelv
