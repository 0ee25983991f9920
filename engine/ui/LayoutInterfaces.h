#pragma once
// The roles a component can play in automatic layout: an element that reports the
// sizes it wants, a controller that sets sizes and places children, and a marker
// that keeps an object out of its parent's layout.
namespace zelv {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called children first, before the sizes below are read for that axis.
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  // A negative value means "no opinion".
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  // Among several elements on one object the highest priority with an opinion wins.
  virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  // Called parents first, after every element reported its sizes for that axis.
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// A controller of its own rectangle (a content size fitter); runs before the
// controllers of the children on the same object.
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace zelv
