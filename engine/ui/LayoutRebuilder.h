#pragma once
// Runs automatic layout over a branch of the interface: every element reports its
// sizes (children before parents), then every controller sets sizes and places
// children (parents before children); widths first, then heights, so that a text's
// height can follow the width it was given.
namespace zelv {

class RectTransform;

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace zelv
