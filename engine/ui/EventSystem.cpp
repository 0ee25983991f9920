/*
 * Each frame Process runs the canvas registry's update, notifies the selected object, then takes
 * each finger and after it the mouse through hit test, hover, press and release, and drag. What a
 * pointer must remember between frames lives in its entry in pointers_, so a press on one frame
 * can become a click or a drag on a later one. Handlers run in the middle of these steps and may
 * destroy or replace objects, so pointers are kept as Ref and read again after calls that matter.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/loop/PlayerLoop.h"
#include "engine/loop/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace zelv {

namespace {

constexpr const char* kLoopEntry = "EventSystemUpdate";

// Searches the whole tree, so an entry that a custom loop has nested at some depth is found and
// not installed a second time.
bool HasEntry(const PlayerLoopSystem& s) {
  if (s.type == kLoopEntry) return true;
  for (auto& c : s.subSystemList) {
    if (HasEntry(c)) return true;
  }
  return false;
}

// Runs right after the components' Start and before their Update, so that handlers
// see started components and Update sees this frame's events.
void InstallLoopEntry() {
  // This also runs at every frame start, and a second entry would process the same input twice in
  // one frame.
  if (HasEntry(World::Get().playerLoop())) return;
  PlayerLoopSystem root = World::Get().playerLoop();
  // The service is looked up on each call instead of being captured, so an entry that outlives the
  // event system does nothing.
  PlayerLoopSystem entry{kLoopEntry, [] {
                           if (auto* es = World::Get().FindService<EventSystem>()) es->Process();
                         },
                         {}};
  for (auto& phase : root.subSystemList) {
    if (phase.type != "Update") continue;
    auto& subs = phase.subSystemList;
    auto it = std::find_if(subs.begin(), subs.end(),
                           [](const PlayerLoopSystem& s) { return s.type == "ScriptRunBehaviourUpdate"; });
    // If the phase has no script update step, the search yields end() and the entry becomes the
    // phase's last step.
    subs.insert(it, entry);
    World::Get().SetPlayerLoop(root);
    return;
  }
  // A loop without an Update phase still gets the entry, as the last step of the root.
  root.subSystemList.push_back(entry);
  World::Get().SetPlayerLoop(root);
}

}  // namespace

EventSystem::EventSystem() { InstallLoopEntry(); }

EventSystem::~EventSystem() = default;

void EventSystem::OnBeginFrame() { InstallLoopEntry(); }

EventSystem& EventSystem::current() { return World::Get().Service<EventSystem>(); }

void EventSystem::SetSelectedGameObject(GameObject* g) {
  if (selecting_) return;  // a select or deselect handler asked for another change
  // Selecting the same object again sends neither deselect nor select.
  if (g == selected_.get()) return;
  selecting_ = true;
  BaseEventData d;
  if (GameObject* old = selected_.get()) ExecuteEvents::Execute<IDeselectHandler>(old, d);
  // The old object is still the selected one while its deselect handler runs; the select handler
  // below already sees the new one.
  selected_ = g;
  if (g) ExecuteEvents::Execute<ISelectHandler>(g, d);
  selecting_ = false;
}

float EventSystem::effectiveDragThreshold() const {
  // A fingertip on a phone covers many more pixels than on a desktop screen.
  float dpi = Screen::dpi();
  // With the default threshold of 10, a 320 dpi screen gives 20 pixels; at 96 dpi, or when the dpi
  // is reported as 0, the factor stays at 1 and the result is 10.
  return static_cast<float>(pixelDragThreshold) * std::max(1.0f, dpi / 160.0f);
}

bool EventSystem::IsPointerOverGameObject(int id) const {
  auto it = pointers_.find(id);
  return it != pointers_.end() && it->second.pointerEnter.get() != nullptr;
}

const PointerEventData* EventSystem::GetPointerData(int id) const {
  auto it = pointers_.find(id);
  // The pointer leads into the map: a finger's entry is erased in the frame it lifts, so callers
  // must not keep it across frames.
  return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::textInputActive() const {
  // An owner that was destroyed or disabled stops counting by itself, without having to release
  // the role.
  Component* c = textInputOwner_.get();
  return c && c->isActiveAndEnabled();
}

void EventSystem::SetTextInputOwner(Component* owner, bool active) {
  if (active) {
    textInputOwner_ = owner;
  } else if (textInputOwner_.get() == owner) {
    // Only the current owner can give up the role: if a second field took over first, the late
    // release of the former one changes nothing.
    textInputOwner_ = nullptr;
  }
}

void EventSystem::RaycastAll(Vector2 sp, std::vector<RaycastResult>& results) {
  results.clear();
  auto& reg = World::Get().Service<CanvasUpdateRegistry>();
  const auto& entries = reg.graphics();
  // Walks the list backwards because what is drawn last lies on top; Raycast relies on this when
  // it takes the first result.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    Graphic* g = it->graphic.get();
    if (!g || !g->raycastTarget || !it->blocksRaycasts || !g->isActiveAndEnabled()) continue;
    // The clip area is compared with the screen point itself, before any conversion to world
    // space.
    if (it->clipped && !it->clip.Contains(sp)) continue;
    Camera* cam = it->camera.get();
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    Vector3 world;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, sp, cam, world)) continue;
    // The rectangle is in the graphic's own space, so bringing the point there makes the test hold
    // for rotated and scaled graphics too.
    Vector3 local = rt->InverseTransformPoint(world);
    if (!rt->rect().Contains({local.x, local.y})) continue;
    if (!g->Raycast(sp, cam)) continue;
    RaycastResult r;
    r.gameObject = g->gameObject();
    r.graphic = g;
    r.camera = cam;
    r.depth = g->depth();
    r.sortingOrder = it->sortingOrder;
    r.worldPosition = world;
    r.screenPosition = sp;
    results.push_back(std::move(r));
  }
}

void EventSystem::Raycast(PointerEventData& d) {
  std::vector<RaycastResult> hits;
  RaycastAll(d.position, hits);
  // With no hit the result is reset, so the object from the previous frame does not linger as the
  // one under the pointer.
  d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::Process() {
  // While disabled, pointer states, selection and text capture keep their last values.
  if (!enabled) return;
  // Must come before the pointers, since hit testing reads the graphics list of this registry.
  World::Get().Service<CanvasUpdateRegistry>().PerformUpdate();
  if (GameObject* sel = selected_.get()) {
    BaseEventData d;
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, d);
  }
  ProcessTouches();
  ProcessMouse();
  // Set last, so a text field that gained or lost focus through this frame's events counts at
  // once.
  Input::system().SetTextCapture(textInputActive());
}

void EventSystem::ProcessTouches() {
  InputSystem& in = Input::system();
  std::vector<int> finished;
  for (const Touch& t : in.touches()) {
    // Has to be read before the next line, which creates the entry.
    bool known = pointers_.count(t.fingerId) > 0;
    PointerEventData& d = pointers_[t.fingerId];
    d.pointerId = t.fingerId;
    d.button = PointerEventData::InputButton::Left;
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // A finger that went down and up between two frames still taps.
    bool pressed = t.phase == TouchPhase::Began || (!known && ended);
    // A new touch has no earlier position to measure from; without this its first delta would be
    // the distance from the screen origin.
    if (pressed || !known) {
      d.position = t.position;
      d.delta = {0, 0};
    } else {
      d.delta = t.position - d.position;
      d.position = t.position;
    }
    d.scrollDelta = {0, 0};
    Raycast(d);
    // Both flags can be set in one call, for a tap that began and ended between two frames.
    ProcessPress(d, pressed, ended, true, t.phase == TouchPhase::Canceled);
    if (!ended) {
      // A held finger moving over the interface enters and leaves like a mouse.
      HandlePointerExitAndEnter(d, d.pointerCurrentRaycast.gameObject.get());
      ProcessDrag(d);
    } else {
      finished.push_back(t.fingerId);
    }
  }
  // Erased after the loop, so a finger id that is used again starts with fresh state.
  for (int id : finished) pointers_.erase(id);
}

void EventSystem::ProcessMouse() {
  InputSystem& in = Input::system();
  Vector2 pos = in.mousePosition();
  bool anyButton = false;
  for (int b = 0; b < 3; ++b) anyButton = anyButton || in.Mouse(b) || in.MouseDown(b) || in.MouseUp(b);
  // Until the mouse moves or clicks, it is not there (a touch-only device).
  if (!mouseSeen_) {
    if (pos == Vector2(0, 0) && !anyButton && in.scrollDelta() == Vector2(0, 0)) return;
    mouseSeen_ = true;
  }
  bool known = pointers_.count(-1) > 0;
  PointerEventData& left = pointers_[-1];
  left.pointerId = -1;
  left.button = PointerEventData::InputButton::Left;
  // The first frame has no previous position, so it reports no movement instead of a jump.
  left.delta = known ? pos - left.position : Vector2(0, 0);
  left.position = pos;
  left.scrollDelta = in.scrollDelta();
  Raycast(left);

  // Entering comes before a press on the same frame, as if the mouse had hovered first.
  HandlePointerExitAndEnter(left, left.pointerCurrentRaycast.gameObject.get());
  ProcessPress(left, in.MouseDown(0), in.MouseUp(0), false, false);
  ProcessDrag(left);

  for (int b = 1; b < 3; ++b) {
    int id = -1 - b;
    // A button gets no entry until it is first used; afterwards the entry stays and keeps its last
    // press and click count.
    if (!in.MouseDown(b) && !in.MouseUp(b) && !in.Mouse(b) && pointers_.count(id) == 0) continue;
    PointerEventData& d = pointers_[id];
    d.pointerId = id;
    d.button = static_cast<PointerEventData::InputButton>(b);
    d.delta = left.delta;
    d.position = pos;
    d.scrollDelta = {0, 0};
    // The buttons share one mouse position, so the left pointer's hit and hover are copied instead
    // of tested again. Passing false for hover below keeps enter and exit events from being sent
    // twice.
    d.pointerCurrentRaycast = left.pointerCurrentRaycast;
    d.pointerEnter = left.pointerEnter;
    ProcessPress(d, in.MouseDown(b), in.MouseUp(b), false, false, false);
    ProcessDrag(d);
  }

  if (left.IsScrolling()) {
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(left.pointerCurrentRaycast.gameObject.get(), left);
  }
}

void EventSystem::DeselectIfSelectionChanged(GameObject* over) {
  // The lookup climbs the parents, so pressing a child of the selected object, such as its label,
  // keeps the selection. Otherwise it is only cleared here; selecting something new is up to the
  // handlers.
  GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
  if (handler != selected_.get()) SetSelectedGameObject(nullptr);
}

void EventSystem::ProcessPress(PointerEventData& d, bool pressed, bool released, bool isTouch, bool canceled,
                               bool hover) {
  GameObject* over = d.pointerCurrentRaycast.gameObject.get();
  if (pressed) {
    d.eligibleForClick = true;
    d.delta = {0, 0};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    // Done before the down event, or it would undo a selection made by the down handler.
    DeselectIfSelectionChanged(over);
    if (isTouch && d.pointerEnter.get() != over) HandlePointerExitAndEnter(d, over);
    GameObject* pressedObject = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, d);
    // An object that takes clicks but not presses still becomes the pressed one, since the click
    // on release is compared with it.
    if (!pressedObject) pressedObject = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    float now = Time::unscaledTime();
    // With the default 0.3 seconds, presses on one object at 1.0 and 1.2 count as 1 and 2, and one
    // at 1.6 starts again at 1. Unscaled time keeps this independent of the time scale.
    if (pressedObject && pressedObject == d.lastPress.get() && now - d.clickTime < clickRepeatTime) {
      ++d.clickCount;
    } else {
      d.clickCount = 1;
    }
    d.clickTime = now;
    d.pointerPress = pressedObject;
    d.rawPointerPress = over;
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    // Sent at the press, before any movement, so the handler can still switch off
    // useDragThreshold, which was reset above.
    if (GameObject* drag = d.pointerDrag.get()) ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, d);
  }
  // Not an else branch, because a press and its release can arrive in the same frame.
  if (released) {
    if (canceled) d.eligibleForClick = false;
    if (GameObject* p = d.pointerPress.get()) ExecuteEvents::Execute<IPointerUpHandler>(p, d);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Read again because the up handler may have destroyed the pressed object.
    GameObject* press = d.pointerPress.get();
    // A click needs the release to land on the same click handler as the press; otherwise a
    // running drag ends as a drop.
    if (press && press == clickHandler && d.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(press, d);
    } else if (d.pointerDrag.get() && d.dragging && !canceled) {
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, d);
    }
    d.eligibleForClick = false;
    d.lastPress = d.pointerPress;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    // Comes after the drop, so the drop target can still read pointerDrag. A canceled drag gets
    // its end event too, just no drop.
    if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging) ExecuteEvents::Execute<IEndDragHandler>(drag, d);
    d.dragging = false;
    d.pointerDrag = nullptr;
    if (!hover) {
      // Hover belongs to the left button's pointer.
    } else if (isTouch) {
      HandlePointerExitAndEnter(d, nullptr);
    } else if (over != d.pointerEnter.get()) {
      HandlePointerExitAndEnter(d, over);
    }
  }
}

void EventSystem::ProcessDrag(PointerEventData& d) {
  GameObject* drag = d.pointerDrag.get();
  if (!drag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    Vector2 moved = d.position - d.pressPosition;
    float th = effectiveDragThreshold();
    // Compares squares to avoid a root: a move of (6, 8) gives 100, which just reaches a threshold
    // of 10.
    if (!d.useDragThreshold || glm::dot(moved, moved) >= th * th) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, d);
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  // The begin handler may have redirected the drag or destroyed its object.
  drag = d.pointerDrag.get();
  if (!drag) return;
  if (d.pointerPress.get() != drag) {
    // Dragging something else than what was pressed (a list under a button): the
    // press ends without a click.
    if (GameObject* p = d.pointerPress.get()) ExecuteEvents::Execute<IPointerUpHandler>(p, d);
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(drag, d);
}

namespace {
Transform* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  // Climbs from a to the first transform that b lies under. Objects in separate trees have none,
  // and the callers' loops then run up to the root.
  for (Transform* t = a->transform(); t; t = t->parent()) {
    if (b->transform()->IsChildOf(t)) return t;
  }
  return nullptr;
}
}  // namespace

void EventSystem::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter) {
  GameObject* oldEnter = d.pointerEnter.get();
  if (!newEnter || !oldEnter) {
    // Leave everything hovered so far (also objects since removed from the chain).
    auto hovered = d.hovered;
    // The list is emptied before the exit events go out, and the loop works on a copy, so handlers
    // cannot disturb it.
    d.hovered.clear();
    for (auto it = hovered.rbegin(); it != hovered.rend(); ++it) {
      if (GameObject* g = it->get()) ExecuteEvents::Execute<IPointerExitHandler>(g, d);
    }
    d.pointerEnter = nullptr;
    if (!newEnter) return;
    oldEnter = nullptr;
  }
  if (oldEnter == newEnter) return;
  // Moving between two buttons of one panel exits the first and enters the second; the panel is
  // their common ancestor and gets neither event.
  Transform* common = CommonRoot(oldEnter, newEnter);
  if (oldEnter) {
    for (Transform* t = oldEnter->transform(); t && t != common; t = t->parent()) {
      GameObject* g = t->gameObject();
      ExecuteEvents::Execute<IPointerExitHandler>(g, d);
      // Entries whose object has been destroyed are dropped along the way.
      std::erase_if(d.hovered, [g](const Ref<GameObject>& r) { return r.get() == g || !r.get(); });
    }
  }
  // Set before the enter events, so handlers that ask for the hovered object get the new one.
  d.pointerEnter = newEnter;
  // Enter from the new object up to (not including) the common ancestor; the events
  // come outermost last, like the exits.
  for (Transform* t = newEnter->transform(); t && t != common; t = t->parent()) {
    GameObject* g = t->gameObject();
    ExecuteEvents::Execute<IPointerEnterHandler>(g, d);
    d.hovered.emplace_back(g);
  }
}

}  // namespace zelv
