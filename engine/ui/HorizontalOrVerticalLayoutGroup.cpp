/*
 * Measures and places children in a line, for rows and columns alike. The axis and isVertical
 * together tell whether a pass runs along the line, where sizes add up, or across it, where the
 * largest counts. CalcAlongAxis has to run first, because SetChildrenAlongAxis shares out the room
 * from the totals it stored. Both take each child's sizes from GetChildSizes, so measuring and
 * placing agree.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/core/Reflection.h"

#include <algorithm>

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
  t.Base<LayoutGroup>()
      .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing_)
      .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth_)
      .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight_)
      .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth_)
      .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight_)
      .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement_);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool control, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
  if (!control) {
    // A child whose size is not controlled asks for exactly the size it has, so it has nothing to
    // give up when room is short.
    min = child->sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Gives a child at least one share of spare room, even if it asked for none.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = axis == 0 ? padding_.horizontal() : padding_.vertical();
  bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
  bool expand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True for the heights of a row and the widths of a column.
  bool alongOtherAxis = isVertical ^ (axis == 1);
  for (RectTransform* child : rectChildren_) {
    float mn, pref, flex;
    GetChildSizes(child, axis, control, expand, mn, pref, flex);
    if (alongOtherAxis) {
      totalMin = std::max(mn + combinedPadding, totalMin);
      totalPreferred = std::max(pref + combinedPadding, totalPreferred);
      totalFlexible = std::max(flex, totalFlexible);
    } else {
      totalMin += mn + spacing_;
      totalPreferred += pref + spacing_;
      totalFlexible += flex;
    }
  }
  if (!alongOtherAxis && !rectChildren_.empty()) {
    // The loop counted a gap after the last child too: three children of 50 with spacing 10 come
    // to 180, and 170 is right.
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float size = rt->rect().size()[axis];
  bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
  bool expand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  // Reverses a copy, so the group's own list keeps its order.
  std::vector<RectTransform*> children = rectChildren_;
  if (reverseArrangement_) std::reverse(children.begin(), children.end());
  if (alongOtherAxis) {
    float inner = size - (axis == 0 ? padding_.horizontal() : padding_.vertical());
    for (RectTransform* child : children) {
      float mn, pref, flex;
      GetChildSizes(child, axis, control, expand, mn, pref, flex);
      // The minimum holds even when the group is too small, and without a flexible size the child
      // stops at its preferred one. With 80 inside the padding, minimum 20 and preferred 50, it
      // gets 50, or 80 if flexible.
      float required = std::clamp(inner, mn, flex > 0 ? std::max(mn, size) : std::max(mn, pref));
      float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = axis == 0 ? padding_.left : padding_.top;
  float flexMultiplier = 0;
  float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0) {
      // Nobody takes the surplus, so the children are aligned as one block. The stored total
      // includes the padding, which is taken off to leave the children alone.
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - (axis == 0 ? padding_.horizontal() : padding_.vertical()));
    } else {
      // A surplus of 60 over flexible sizes 1 and 2 gives 20 per share, so the children grow by 20
      // and 40.
      flexMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
  }
  float minMaxLerp = 0;
  // When room is short, each child stands at the same fraction between its minimum and preferred
  // size: totals of 100 and 200 in a size of 150 give 0.5. Equal totals are left out, as they
  // would divide by zero.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
    minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
  }
  for (RectTransform* child : children) {
    float mn, pref, flex;
    GetChildSizes(child, axis, control, expand, mn, pref, flex);
    float childSize = Mathf::LerpUnclamped(mn, pref, minMaxLerp) + flex * flexMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    pos += childSize + spacing_;
  }
}

}  // namespace zelv
