#pragma once
// Explicit layout sizes for an object (overriding what its text or image would ask
// for), or leaving it out of its parent's layout. A negative value leaves a size to
// the other elements on the object.
#include "engine/core/Component.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutInterfaces.h"

namespace zelv {

template <class T>
class TypeBuilder;

class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
 public:
  ZELV_COMPONENT(LayoutElement)
  static void Reflect(TypeBuilder<LayoutElement>& t);
  bool ignoreLayout() const override { return ignoreLayout_; }
  void SetIgnoreLayout(bool v) { Change(ignoreLayout_, v); }
  float minWidth() const override { return minWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredWidth() const override { return preferredWidth_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }
  void SetMinWidth(float v) { Change(minWidth_, v); }
  void SetMinHeight(float v) { Change(minHeight_, v); }
  void SetPreferredWidth(float v) { Change(preferredWidth_, v); }
  void SetPreferredHeight(float v) { Change(preferredHeight_, v); }
  void SetFlexibleWidth(float v) { Change(flexibleWidth_, v); }
  void SetFlexibleHeight(float v) { Change(flexibleHeight_, v); }
  void SetLayoutPriority(int v) { Change(layoutPriority_, v); }
  // Switching it on or off lays the canvases out again.
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class M>
  void Change(M& field, M v) {
    if (field == v) return;
    field = v;
    CanvasUpdateRegistry::MarkLayout(transform());
  }
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

}  // namespace zelv
