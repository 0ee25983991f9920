#pragma once
// Children in a row or a column with spacing between them; optionally their sizes
// are set from what they ask for (control child size) and spare room is shared out
// (force expand, flexible sizes).
#include "engine/ui/LayoutGroup.h"

namespace zelv {

template <class T>
class TypeBuilder;

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);
  float spacing() const { return spacing_; }
  void SetSpacing(float v) { ChangeLayout(spacing_, v); }
  bool childForceExpandWidth() const { return childForceExpandWidth_; }
  void SetChildForceExpandWidth(bool v) { ChangeLayout(childForceExpandWidth_, v); }
  bool childForceExpandHeight() const { return childForceExpandHeight_; }
  void SetChildForceExpandHeight(bool v) { ChangeLayout(childForceExpandHeight_, v); }
  bool childControlWidth() const { return childControlWidth_; }
  void SetChildControlWidth(bool v) { ChangeLayout(childControlWidth_, v); }
  bool childControlHeight() const { return childControlHeight_; }
  void SetChildControlHeight(bool v) { ChangeLayout(childControlHeight_, v); }
  bool reverseArrangement() const { return reverseArrangement_; }
  void SetReverseArrangement(bool v) { ChangeLayout(reverseArrangement_, v); }

 protected:
  float spacing_ = 0;
  bool childForceExpandWidth_ = true;
  bool childForceExpandHeight_ = true;
  bool childControlWidth_ = false;
  bool childControlHeight_ = false;
  bool reverseArrangement_ = false;
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool control, bool forceExpand, float& min, float& preferred,
                     float& flexible) const;
};

}  // namespace zelv
