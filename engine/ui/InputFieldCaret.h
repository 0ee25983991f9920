#pragma once
// Draws an input field's caret and selection under its text. Created by the field.
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace zelv {

class InputField;

class InputFieldCaret : public Graphic {
 public:
  ZELV_COMPONENT(InputFieldCaret)
  Ref<InputField> field;

 protected:
  void OnPopulateMesh(VertexHelper& vh, const MeshContext& ctx) override;
  // Blinks, follows typing and selection: made every frame while the field has focus.
  bool ChangesByItself() const override;
};

}  // namespace zelv
