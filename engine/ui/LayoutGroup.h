#pragma once
// Base of the components that size and place their children: the children taking
// part (active, not ignoring layout), padding, alignment of the children inside the
// padded area, and the sizes the group itself asks for.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextGenerator.h"

namespace zelv {

template <class T>
class TypeBuilder;

class RectTransform;

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
 public:
  static void Reflect(TypeBuilder<LayoutGroup>& t);
  const RectOffset& padding() const { return padding_; }
  void SetPadding(const RectOffset& v) { ChangeLayout(padding_, v); }
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor v) { ChangeLayout(childAlignment_, v); }

  // Switching it on or off lays the canvases out again.
  void OnEnable() override;
  void OnDisable() override;

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }

  RectTransform* rectTransform() const;
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

 protected:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  // A change lays the canvas out again.
  template <class M>
  void ChangeLayout(M& field, const M& v) {
    if (field == v) return;
    field = v;
    CanvasUpdateRegistry::MarkLayout(transform());
  }
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  // Where the children start along an axis when they need `requiredSpaceWithoutPadding`.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1: the alignment's fraction along an axis (for y: from the top).
  float GetAlignmentOnAxis(int axis) const;
  // Places a child `pos` from the left (axis 0) or top (axis 1) edge, with a size or keeping its own.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

  std::vector<RectTransform*> rectChildren_;

 private:
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

}  // namespace zelv
