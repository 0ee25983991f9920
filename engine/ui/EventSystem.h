#pragma once
// Turns mouse and touch input into interface events. Each frame, after components
// have started and before their Update, it hit-tests every pointer against the
// graphics of all canvases (the top-most hit wins: canvas sort order, then drawing
// order) and delivers enter, exit, down, up, click, begin-drag, drag, end-drag,
// drop and scroll events; it keeps the selected object (keyboard focus) and sends it
// an update event every frame. One per world, created with the first canvas.
//
// Pointer ids: -1, -2, -3 for the left, right and middle mouse buttons (hover comes
// with -1); a finger's id for each touch.
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/EventData.h"

namespace zelv {

class EventSystem : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Interface;
  EventSystem();
  ~EventSystem() override;

  static EventSystem& current();

  bool enabled = true;
  // How far (screen pixels at 160 dpi, more on denser screens) a pointer must move
  // from its press before a drag begins.
  int pixelDragThreshold = 10;
  float effectiveDragThreshold() const;
  // Presses closer together than this (seconds) count as one multi-click.
  float clickRepeatTime = 0.3f;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* object);
  bool alreadySelecting() const { return selecting_; }

  // Whether the pointer is over an interface object that takes pointer hits: the
  // mouse (-1) or a finger by its id. Cameras ignore pointers for which this holds.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The pointer state of a mouse button or finger, if it is known.
  const PointerEventData* GetPointerData(int pointerId) const;
  // Every hit under a screen point, top-most first.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);

  // A text field with keyboard focus wants text entry (on-screen keyboards).
  bool textInputActive() const;
  void SetTextInputOwner(Component* owner, bool active);

  // One frame of pointer processing; the frame loop calls it.
  void Process();
  // Puts the processing step back into the frame loop if a new loop was installed
  // without it (it then misses that one frame).
  void OnBeginFrame() override;

 private:
  void ProcessMouse();
  void ProcessTouches();
  void Raycast(PointerEventData& d);
  void ProcessPress(PointerEventData& d, bool pressed, bool released, bool isTouch, bool canceled, bool hover = true);
  void ProcessDrag(PointerEventData& d);
  void HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* over);

  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
  bool mouseSeen_ = false;
  Ref<Component> textInputOwner_;
};

}  // namespace zelv
