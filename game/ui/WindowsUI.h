#pragma once
// A panel the player drags with a finger (or the mouse) and closes: it follows the
// pointer, keeping the point it was grabbed at under it, and sets the scene's drag
// flag meanwhile so the touch camera leaves that finger alone. A window can start
// closed; its opener activates it. It never leaves the screen for good: a window that
// fits the screen stays on it whole, a larger one keeps its title edge on screen and at
// least a hand's width of it inside, also when the screen turns or shrinks.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventInterfaces.h"
#include "game/ui/DragHandler.h"

namespace zelv {

template <class T>
class TypeBuilder;

class WindowsUI : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler,
                  public IInitializePotentialDragHandler {
 public:
  ZELV_COMPONENT(WindowsUI)
  static void Reflect(TypeBuilder<WindowsUI>& t);
  // The pointer minus the window's local position at the press, in the parent's
  // units (screen pixels on an unscaled canvas).
  Vector3 MouseDragStartPos{0, 0, 0};
  bool mustBeClosedAtStart = false;
  Ref<DragHandler> dragHandler;

  // Canvas units of the window that stay on screen on each side.
  static constexpr float kKeepVisible = 64;

  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
  // Bound to the window's close button.
  void Close();

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

  // Moves the window back so that it can be reached (see above).
  void KeepOnScreen();

 private:
  bool PointerInParent(const PointerEventData& e, Vector3& out) const;
  bool held_ = false;
};

}  // namespace zelv
