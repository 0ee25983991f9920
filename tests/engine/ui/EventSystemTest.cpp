/*
 * Drives the UI event system end to end: each test places objects on a canvas, feeds mouse or
 * touch input, runs frames and checks which handlers ran and in what order. Recorder components
 * append "name.event" lines to one log held by the fixture, and Take returns and empties it, so a
 * check sees just the events since the previous Take. Clicks are counted through int pointers
 * handed to MakeButton. Input takes effect only when a frame runs, so the order of queueing and
 * running frames is part of each scenario.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/PlayerLoop.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

// Records the pointer events its object receives.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  ZELV_COMPONENT(Recorder)
  std::vector<std::string>* log = nullptr;
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
  void OnBeginDrag(PointerEventData&) override { Add("begin"); }
  void OnDrag(PointerEventData&) override { Add("drag"); }
  void OnEndDrag(PointerEventData&) override { Add("end"); }

 private:
  void Add(const char* what) {
    // A recorder added without a log stays silent instead of crashing, since the pointer starts
    // out null.
    if (log) log->push_back(name() + "." + what);
  }
};

// The same without taking drags, like a button.
class PressRecorder : public Component, public IPointerEnterHandler, public IPointerDownHandler, public IPointerUpHandler {
 public:
  ZELV_COMPONENT(PressRecorder)
  std::vector<std::string>* log = nullptr;
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }

 private:
  void Add(const char* what) {
    if (log) log->push_back(name() + "." + what);
  }
};

using Lines = std::vector<std::string>;

class EventSystemTest : public UiFixture {
 protected:
  // Accepts any component and attaches the recorder to the object owning it, so a Button or a
  // RectTransform can be passed directly. All recorders made here share one log, which is what
  // lets a test compare the order of events across different objects.
  Recorder* Record(Component* on) {
    auto* r = on->gameObject()->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  // Copies before clearing, so the next comparison starts from an empty list. Skipping a Take
  // would leave old lines in front of the ones the next check expects.
  Lines Take() {
    Lines out = log;
    log.clear();
    return out;
  }
  Lines log;
};

TEST_F(EventSystemTest, ClickReachesTheTopMostButtonOnly) {
  struct Case {
    const char* what;
    int lowerCanvasOrder, upperCanvasOrder;  // -1: same canvas
    bool upperFirstInHierarchy;
  };
  // The button expected on top is always "upper".
  const Case cases[] = {
      {"later sibling", -1, -1, false},
      {"higher canvas sort order created first", 0, 5, true},
      {"equal sort order, later canvas", 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own World, destroyed at the end of the iteration, so buttons from earlier
    // rows cannot cover the ones under test.
    World w;
    Screen::SetSize(800, 600);
    auto makeCanvas = [&](const char* name, int order) {
      GameObject* g = GameObject::CreateWith<RectTransform>(name);
      auto* cv = g->AddComponent<Canvas>();
      cv->SetSortingOrder(order);
      return cv->transform();
    };
    int lower = 0, upper = 0;
    // A negative order selects the shared canvas, where the two buttons are siblings and the order
    // fields are not used as sort orders. In the other rows make() creates one canvas per button.
    Transform* shared = c.lowerCanvasOrder < 0 ? makeCanvas("shared", 0) : nullptr;
    auto make = [&](bool isUpper) {
      Transform* parent = shared ? shared
                                 : makeCanvas(isUpper ? "upperCanvas" : "lowerCanvas",
                                              isUpper ? c.upperCanvasOrder : c.lowerCanvasOrder);
      // Both buttons occupy the same rectangle, so the click at (150, 150) lies inside both and
      // only the drawing order can decide between them.
      MakeButton(isUpper ? "upper" : "lower", parent, 100, 100, 200, 100, isUpper ? &upper : &lower);
    };
    // Creation order matters to the result. In the second row "upper" is created first but has
    // order 5 against 0, so sort order must win over age; in the third both have 2, so the canvas
    // created later must win.
    if (c.upperFirstInHierarchy) {
      make(true);
      make(false);
    } else {
      make(false);
      make(true);
    }
    Input::system().SetMousePosition({150, 150});
    Input::system().QueueMouseButton(0, true);
    // Frames run on w, the world built for this row, rather than on the fixture's world.
    w.RunFrame(0.02f);
    Input::system().QueueMouseButton(0, false);
    w.RunFrame(0.02f);
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);
  }
}

TEST_F(EventSystemTest, NonInteractableButtonIgnoresClicksAndStillCoversWhatIsBelow) {
  int below = 0, blocked = 0, grouped = 0;
  MakeButton("below", root(), 0, 0, 400, 400, &below);
  Button* b = MakeButton("blocked", root(), 50, 50, 100, 100, &blocked);
  b->SetInteractable(false);
  RectTransform* groupRect = MakeRect("group", root(), 200, 50, 100, 100);
  groupRect->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
  MakeButton("grouped", groupRect, 0, 0, 100, 100, &grouped);

  // Both points also lie over "below", which spans 0 to 400. Its count staying at zero is what
  // proves that a disabled button swallows the click instead of letting it through.
  Click({100, 100});
  Click({250, 100});
  EXPECT_EQ(blocked, 0);
  EXPECT_EQ(grouped, 0);
  EXPECT_EQ(below, 0);

  b->SetInteractable(true);
  Click({100, 100});
  EXPECT_EQ(blocked, 1);
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);
}

TEST_F(EventSystemTest, ReleasingAwayFromThePressedButtonDoesNotClick) {
  int clicks = 0;
  MakeButton("a", root(), 100, 100, 100, 100, &clicks);
  MouseDown({150, 150});
  MouseTo({400, 400});
  MouseUp({400, 400});
  EXPECT_EQ(clicks, 0);
  // Only the place of release counts: the pointer leaves the button and returns, and the long trip
  // in between does not cancel the click.
  MouseDown({150, 150});
  MouseTo({400, 400});
  MouseUp({160, 160});  // back over it before letting go
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, HoverEntersAndLeavesTheChainUpToTheCommonParent) {
  Button* button = MakeButton("button", root(), 100, 100, 200, 100, nullptr);
  RectTransform* label = MakeRect("label", button->transform(), 10, 10, 50, 50);
  // The Image gives the label something the pointer can hit. The label covers 110 to 160 on both
  // axes, so (120, 120) finds it and (250, 150) finds just the button.
  label->gameObject()->AddComponent<Image>();
  Record(button);
  Record(label);

  MouseTo({120, 120});  // over the label inside the button
  // Enter events run from the innermost object outwards. When the pointer later moves from label
  // to button, the button is the common parent and stays entered, so it gets neither an exit nor a
  // second enter.
  EXPECT_EQ(Take(), (Lines{"label.enter", "button.enter"}));
  EXPECT_TRUE(button->isPointerInside());
  MouseTo({250, 150});  // the button only
  EXPECT_EQ(Take(), (Lines{"label.exit"}));
  MouseTo({250, 160});  // moving inside changes nothing
  EXPECT_EQ(Take(), Lines{});
  MouseTo({700, 500});
  EXPECT_EQ(Take(), (Lines{"button.exit"}));
  EXPECT_FALSE(button->isPointerInside());
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndCancelsTheClick) {
  RectTransform* area = MakeRect("area", root(), 0, 0, 400, 400);
  area->gameObject()->AddComponent<Image>();
  Record(area);
  int clicks = 0;
  Button* b = MakeButton("button", area, 100, 100, 100, 100, &clicks);
  // PressRecorder implements no drag interface, so the search for a drag handler passes the button
  // and ends at the area. A Recorder here would claim the drag for the button itself.
  b->gameObject()->AddComponent<PressRecorder>()->log = &log;

  MouseDown({150, 150});
  MouseTo({155, 150});  // 5 pixels: not yet a drag
  // There is no "area.down": the button takes the press, and its parent is not told about it.
  EXPECT_EQ(Take(), (Lines{"button.enter", "area.enter", "button.down"}));
  // Now 20 pixels from the press point, which is past the threshold. The button's up is sent as
  // the drag begins, between "begin" and the first "drag", so the later release adds no second
  // one.
  MouseTo({170, 150});
  MouseUp({170, 150});
  // The drag goes to the area (the first drag handler up the chain); the button's
  // press ends without a click.
  EXPECT_EQ(Take(), (Lines{"area.begin", "button.up", "area.drag", "area.end"}));
  EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, TouchesTapAndReportThePointerOverTheInterface) {
  int clicks = 0;
  MakeButton("b", root(), 100, 100, 100, 100, &clicks);
  InputSystem& in = Input::system();
  // Down and up between two frames still taps.
  in.QueueTouch(3, {150, 150}, TouchPhase::Began);
  in.QueueTouch(3, {150, 150}, TouchPhase::Ended);
  // Both phases are handled in this single frame, so the tap must not depend on the finger being
  // seen as down at the end of a frame.
  Frame();
  EXPECT_EQ(clicks, 1);

  in.QueueTouch(1, {150, 150}, TouchPhase::Began);
  in.QueueTouch(2, {600, 500}, TouchPhase::Began);
  Frame();
  auto& es = EventSystem::current();
  // Each finger is looked up by its own id: 1 rests on the button, 2 on empty screen.
  EXPECT_TRUE(es.IsPointerOverGameObject(1));
  EXPECT_FALSE(es.IsPointerOverGameObject(2));
  EXPECT_FALSE(es.IsPointerOverGameObject(-1));  // the mouse was never used
  in.QueueTouch(1, {150, 150}, TouchPhase::Canceled);
  in.QueueTouch(2, {600, 500}, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(clicks, 1);  // a cancelled touch does not click
  EXPECT_FALSE(es.IsPointerOverGameObject(1));
}

TEST_F(EventSystemTest, DispatcherCallsItsEntriesAndLetsOtherKindsPassOn) {
  // A list that scrolls, with a button whose dispatcher only wants enter and click.
  RectTransform* view = MakeRect("view", root(), 0, 0, 300, 300);
  view->gameObject()->AddComponent<Image>();
  // The content's top edge meets the view's: it starts at -300 and is 600 high. The button at 400
  // inside it therefore shows at 100 to 200 on screen, under the click at (150, 150).
  RectTransform* content = MakeRect("content", view, 0, -300, 300, 600);
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  // Without inertia the content stops where the drag leaves it, which makes the distance below
  // exact.
  scroll->inertia = false;
  int clicks = 0;
  Button* b = MakeButton("b", content, 0, 400, 300, 100, &clicks);
  auto* trigger = b->gameObject()->AddComponent<EventTrigger>();
  int enters = 0, triggerClicks = 0;
  trigger->AddEntry(EventTriggerType::PointerEnter, [&](BaseEventData&) { ++enters; });
  trigger->AddEntry(EventTriggerType::PointerClick, [&](BaseEventData&) { ++triggerClicks; });
  Frame();

  Click({150, 150});
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(triggerClicks, 1);
  EXPECT_EQ(clicks, 1);  // the button's own click is not taken away

  float before = content->anchoredPosition().y;
  // The drag starts on the button, whose trigger has no drag entries, so it must reach the
  // ScrollRect. The content moves the full 70 units and the button does not click.
  Drag({150, 150}, {150, 220});
  EXPECT_NEAR(content->anchoredPosition().y - before, 70, 0.5f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ClicksSurviveANewFrameLoopBeingInstalled) {
  int clicks = 0;
  MakeButton("b", root(), 100, 100, 100, 100, &clicks);
  Frame();
  // The frame after this call is needed: the event step is missing from the freshly installed loop
  // until that frame has run, so a click sent at once could go unnoticed.
  world.SetPlayerLoop(PlayerLoop::GetDefaultPlayerLoop());
  Frame();  // the event step comes back for the frames after this one
  Click({150, 150});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, HandlerExceptionsAreReportedAndOthersStillRun) {
  class Thrower : public Component, public IPointerClickHandler {
   public:
    ZELV_COMPONENT(Thrower)
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
  };
  int clicks = 0;
  Button* b = MakeButton("b", root(), 100, 100, 100, 100, &clicks);
  // The throwing handler sits on the same object as the button, so one click calls both. The
  // exception must neither leave Click nor stop the button's own handler, and must be counted
  // exactly once.
  b->gameObject()->AddComponent<Thrower>();
  int before = world.loopExceptions();
  Click({150, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(world.loopExceptions(), before + 1);
}

}  // namespace
}  // namespace zelv::test
