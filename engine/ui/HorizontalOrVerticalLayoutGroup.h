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
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool reverseArrangement = false;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool control, bool forceExpand, float& min, float& preferred,
                     float& flexible) const;
};

}  // namespace zelv
