/*
 * Binds the layout sizes to their names for reflection and marks the canvases when the component
 * is switched on or off.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/Reflection.h"

namespace zelv {

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t) {
  t.Field("ignoreLayout", &LayoutElement::ignoreLayout_)
      .Field("minWidth", &LayoutElement::minWidth_)
      .Field("minHeight", &LayoutElement::minHeight_)
      .Field("preferredWidth", &LayoutElement::preferredWidth_)
      .Field("preferredHeight", &LayoutElement::preferredHeight_)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth_)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight_)
      .Field("layoutPriority", &LayoutElement::layoutPriority_);
}

// Marks everything, unlike the setters, which go through Change and mark layout from this object's
// transform.
void LayoutElement::OnEnable() { CanvasUpdateRegistry::MarkAll(); }
void LayoutElement::OnDisable() { CanvasUpdateRegistry::MarkAll(); }

}  // namespace zelv
