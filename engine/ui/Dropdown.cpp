/*
 * Shows one chosen option in a caption and, on a click or submit, builds a scrolling list of
 * toggles to choose another from. Show creates the list from scratch each time, taking its look
 * from an optional template, and puts an invisible full-canvas button behind it. A toggle leads to
 * OnSelectItem, which stores the choice and closes the list, while the button behind only closes
 * it. Both reach the dropdown through a Ref, and the Refs to the list, the button and the toggles
 * are dropped again in Hide.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

namespace zelv {

// "value" is bound to value_ itself, not to Set, so a value written this way is neither clamped
// nor announced. That is why value() clamps on reading.
void Dropdown::Reflect(TypeBuilder<Dropdown>& t) {
  t.Base<Selectable>()
      .Field("template", &Dropdown::templateRect)
      .Field("captionText", &Dropdown::captionText)
      .Field("captionImage", &Dropdown::captionImage)
      .Field("itemText", &Dropdown::itemText)
      .Field("itemImage", &Dropdown::itemImage)
      .Field("options", &Dropdown::options)
      .Field("value", &Dropdown::value_)
      .Field("onValueChanged", &Dropdown::onValueChanged);
  t.Method("Show", &Dropdown::Show).Method("Hide", &Dropdown::Hide).Method("SetValue", &Dropdown::SetValue);
}

namespace {

// The list sorts at this order and the blocker at one less, so the blocker covers the rest of the
// interface but not the list.
constexpr int kListSortingOrder = 30000;
constexpr float kDefaultItemHeight = 28;
constexpr int kDefaultVisibleItems = 7;

RectTransform* NewRect(const std::string& name, Transform* parent) {
  GameObject* g = GameObject::CreateWith<RectTransform>(name, parent);
  g->layer = parent ? parent->gameObject()->layer : 0;
  return static_cast<RectTransform*>(g->transform());
}

// Anchors and offsets are relative to the parent, so a copy lands in the same place only under a
// parent laid out like the original's.
void CopyRect(const RectTransform* from, RectTransform* to) { to->CopyRectFrom(*from); }

void CopyImage(const Image* from, Image* to) {
  to->SetSprite(from->sprite());
  to->SetColor(from->color());
  to->SetType(from->type());
  to->SetPreserveAspect(from->preserveAspect());
  to->SetFillCenter(from->fillCenter());
  to->SetPixelsPerUnitMultiplier(from->pixelsPerUnitMultiplier());
  to->raycastTarget = from->raycastTarget;
}

// Labels never take the pointer themselves, so a click on the text goes to the item behind it. The
// string is not copied; the caller sets it.
void CopyText(const Text* from, Text* to) {
  to->SetStyle(from->style());
  to->SetColor(from->color());
  to->raycastTarget = false;
}

// Mirrors a rectangle within its parent along one axis. The default list has anchors at y 0, pivot
// y 1 and position y 2; flipped, it has anchors at y 1, pivot y 0 and position y -2, so it rises
// from the parent's top edge instead of hanging from the bottom one.
void FlipOnAxis(RectTransform* rt, int axis) {
  Vector2 p = rt->pivot(), ap = rt->anchoredPosition(), mn = rt->anchorMin(), mx = rt->anchorMax();
  p[axis] = 1 - p[axis];
  ap[axis] = -ap[axis];
  // The minimum is kept aside because both anchors swap ends: 0.2 to 0.5 becomes 0.5 to 0.8, and
  // the minimum stays below the maximum.
  float a = mn[axis];
  mn[axis] = 1 - mx[axis];
  mx[axis] = 1 - a;
  rt->SetAnchors(mn, mx);
  rt->SetPivot(p);
  rt->SetAnchoredPosition(ap);
}

}  // namespace

// The stored value can lie outside the options, for instance after the public list was shortened.
// With 3 options a stored 7 reads as 2, and with none the result is 0.
int Dropdown::value() const {
  if (options.empty()) return 0;
  return std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Set(int v, bool notify) {
  int n = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  // Compares with the stored value, not the clamped one: with 3 options and a stored 7, setting 2
  // still stores it and can notify. An unchanged value only redraws the caption, whose option text
  // may have been edited.
  if (n == value_ && value_ == value()) {
    RefreshShownValue();
    return;
  }
  value_ = n;
  // The caption is brought up to date before the listeners run, so they see the new choice on the
  // screen.
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  const OptionData* o = options.empty() ? nullptr : &options[value()];
  if (Text* t = captionText.get()) t->SetText(o ? o->text : std::string());
  if (Image* img = captionImage.get()) {
    img->SetSprite(o ? o->image : nullptr);
    // An option without a picture switches the image off, and a later one with a picture switches
    // it on again.
    img->SetEnabled(img->sprite() != nullptr);
  }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options.push_back({t, nullptr});
  // More options can change what is shown without value_ changing: a stored 5 shows index 2 of 3
  // options, but index 5 once there are 6.
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Reset directly rather than through Set, so onValueChanged does not fire.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::Awake() {
  Selectable::Awake();
  if (RectTransform* t = templateRect.get()) t->gameObject()->SetActive(false);
}

void Dropdown::Start() {
  // Repeated from Awake, so a template assigned between the two is hidden as well.
  if (RectTransform* t = templateRect.get()) t->gameObject()->SetActive(false);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // Closed first, so that a dropdown switched off leaves no list or blocker behind on the canvas.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

std::vector<Toggle*> Dropdown::listItems() const {
  std::vector<Toggle*> out;
  for (auto& r : items_) out.push_back(r.get());
  return out;
}

void Dropdown::Show() {
  // While a list is alive, another click or submit does nothing, so there is at most one list per
  // dropdown.
  if (!IsActive() || !IsInteractable() || list_.get()) return;
  Canvas* own = nullptr;
  // Stops at the nearest object upwards that has an enabled canvas. Without one there is nothing
  // to show the list on.
  for (Transform* t = transform(); t && !own; t = t->parent()) {
    for (Canvas* c : t->gameObject()->GetComponents<Canvas>()) {
      if (c->enabled()) own = c;
    }
  }
  if (!own) return;
  Canvas* root = own->rootCanvas();
  RectTransform* tpl = templateRect.get();

  // What the template says about the look.
  Image* tplImage = tpl ? tpl->GetComponent<Image>() : nullptr;
  ScrollRect* tplScroll = tpl ? tpl->GetComponent<ScrollRect>() : nullptr;
  RectTransform* tplViewport = tplScroll ? tplScroll->viewport.get() : nullptr;
  Toggle* tplItem = nullptr;
  // The item's toggle is looked for above itemText first, and only then anywhere below the
  // template.
  if (Text* it = itemText.get()) tplItem = it->GetComponentInParent<Toggle>(true);
  if (!tplItem && tpl) tplItem = tpl->GetComponentInChildren<Toggle>(true);
  RectTransform* tplItemRect = tplItem ? dynamic_cast<RectTransform*>(tplItem->transform()) : nullptr;
  // The height comes from the template's toggle, else from the item text, else from the default,
  // so it is positive from here on and rows cannot collapse onto each other.
  float itemHeight = tplItemRect ? tplItemRect->rect().height : 0;
  if (itemHeight <= 0 && itemText.get() && itemText->rectTransform()) itemHeight = itemText->rectTransform()->rect().height;
  if (itemHeight <= 0) itemHeight = kDefaultItemHeight;

  // The list becomes a sibling of the template, so the copied anchors mean the same. Without a
  // template it hangs from the dropdown itself.
  Transform* parent = tpl && tpl->parent() ? tpl->parent() : transform();
  RectTransform* listRect = NewRect("Dropdown List", parent);
  GameObject* list = listRect->gameObject();
  // Built switched off, so that every control wakes with its graphics in place.
  list->SetActive(false);
  const int n = static_cast<int>(options.size());
  if (tpl) {
    CopyRect(tpl, listRect);
  } else {
    listRect->SetAnchors({0, 0}, {1, 0});
    listRect->SetPivot({0.5f, 1});
    listRect->SetAnchoredPosition({0, 2});
    // At most 7 rows are visible: 10 options of 28 units give 7 * 28 + 4 = 200, 3 options give 88.
    // The extra 4 are the viewport's margins of 2 above and below.
    listRect->SetSizeDelta({0, std::min(n, kDefaultVisibleItems) * itemHeight + 4});
  }
  auto* listCanvas = list->AddComponent<Canvas>();
  // Its own order takes the list out of its parent's place in the drawing order, but
  // CanvasUpdateRegistry::Inherited still applies the masks and groups above it.
  listCanvas->SetOverrideSorting(true);
  listCanvas->SetSortingOrder(kListSortingOrder);
  auto* bg = list->AddComponent<Image>();
  if (tplImage) {
    CopyImage(tplImage, bg);
  } else {
    bg->SetColor(Color(1, 1, 1, 1));
  }
  bg->raycastTarget = true;  // clicks between items must not fall through
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  if (tplScroll) {
    scroll->scrollSensitivity = tplScroll->scrollSensitivity;
    scroll->inertia = tplScroll->inertia;
    scroll->decelerationRate = tplScroll->decelerationRate;
  }

  RectTransform* viewport = NewRect("Viewport", listRect);
  if (tplViewport) {
    CopyRect(tplViewport, viewport);
  } else {
    viewport->StretchToParent();
    viewport->SetOffsetMin({2, 2});
    viewport->SetOffsetMax({-2, -2});
  }
  viewport->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = NewRect("Content", viewport);
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, n * itemHeight});
  content->SetAnchoredPosition({0, 0});
  scroll->viewport = viewport;
  scroll->content = content;

  Image* tplBackground = tplItem ? dynamic_cast<Image*>(tplItem->targetGraphic.get()) : nullptr;
  Image* tplCheck = tplItem ? dynamic_cast<Image*>(tplItem->graphic.get()) : nullptr;
  Text* tplLabel = itemText.get();
  Image* tplItemImage = itemImage.get();

  items_.clear();
  // The list and its blocker may outlive this dropdown by a frame.
  Ref<Dropdown> self(this);
  for (int i = 0; i < n; ++i) {
    RectTransform* item = NewRect("Item " + std::to_string(i) + ": " + options[i].text, content);
    item->SetAnchors({0, 1}, {1, 1});
    item->SetPivot({0.5f, 1});
    item->SetSizeDelta({0, itemHeight});
    // Rows hang from the content's top edge and go downwards: with a height of 28, item 3 starts
    // at -84.
    item->SetAnchoredPosition({0, -i * itemHeight});
    auto* toggle = item->gameObject()->AddComponent<Toggle>();
    if (tplItem) {
      toggle->transition = tplItem->transition;
      toggle->colors = tplItem->colors;
      toggle->toggleTransition = Toggle::ToggleTransition::None;
    } else {
      toggle->colors.highlightedColor = Color(0.85f, 0.9f, 1.0f, 1);
      toggle->colors.pressedColor = Color(0.7f, 0.8f, 0.95f, 1);
      toggle->colors.selectedColor = toggle->colors.highlightedColor;
      toggle->toggleTransition = Toggle::ToggleTransition::None;
    }

    RectTransform* back = NewRect("Item Background", item);
    auto* backImage = back->gameObject()->AddComponent<Image>();
    if (tplBackground && tplBackground->rectTransform()) {
      CopyRect(tplBackground->rectTransform(), back);
      CopyImage(tplBackground, backImage);
    } else {
      back->StretchToParent();
      backImage->SetColor(Color(1, 1, 1, 1));
    }
    backImage->raycastTarget = true;
    toggle->targetGraphic = backImage;

    RectTransform* check = NewRect("Item Checkmark", item);
    auto* checkImage = check->gameObject()->AddComponent<Image>();
    if (tplCheck && tplCheck->rectTransform()) {
      CopyRect(tplCheck->rectTransform(), check);
      CopyImage(tplCheck, checkImage);
    } else {
      check->SetAnchors({0, 0}, {0, 1});
      check->SetPivot({0, 0.5f});
      check->SetSizeDelta({4, -6});
      check->SetAnchoredPosition({3, 0});
      checkImage->SetColor(Color(0.2f, 0.5f, 0.9f, 1));
    }
    checkImage->raycastTarget = false;
    toggle->graphic = checkImage;

    if (tplItemImage && tplItemImage->rectTransform()) {
      RectTransform* picture = NewRect("Item Image", item);
      CopyRect(tplItemImage->rectTransform(), picture);
      auto* img = picture->gameObject()->AddComponent<Image>();
      CopyImage(tplItemImage, img);
      img->SetSprite(options[i].image);
      img->raycastTarget = false;
      img->SetEnabled(img->sprite() != nullptr);
    }

    RectTransform* label = NewRect("Item Label", item);
    auto* text = label->gameObject()->AddComponent<Text>();
    if (tplLabel && tplLabel->rectTransform()) {
      CopyRect(tplLabel->rectTransform(), label);
      CopyText(tplLabel, text);
    } else {
      label->StretchToParent();
      label->SetOffsetMin({12, 1});
      label->SetOffsetMax({-6, -1});
      // Without an item text to copy from, the rows take the caption's style and color.
      if (Text* cap = captionText.get()) CopyText(cap, text);
      text->SetAlignment(TextAnchor::MiddleLeft);
      text->raycastTarget = false;
    }
    text->SetText(options[i].text);

    // Set silently and before the listener is added, so building the list does not count as a
    // choice.
    toggle->SetIsOnWithoutNotify(i == value());
    // The bool is ignored: switching the current item off is a choice too, and closes the list
    // like any other.
    toggle->onValueChanged.AddListener([self, i](bool) {
      if (Dropdown* d = self.get()) d->OnSelectItem(i);
    });
    items_.emplace_back(toggle);
  }

  // A list longer than its options shrinks to them.
  float viewHeight = viewport->rect().height;
  // Three rows of 28 in a viewport 200 high leave 200 - 84 = 116 to cut. A pivot in the middle
  // would lower the top edge by half of that, so the position is raised by 58; with the pivot at
  // the top it stays.
  float extra = viewHeight - n * itemHeight;
  if (extra > 0) {
    // Shorter from the bottom: the list keeps hanging from the same top edge.
    Vector2 sd = listRect->sizeDelta();
    Vector2 ap = listRect->anchoredPosition();
    listRect->SetSizeDelta({sd.x, sd.y - extra});
    listRect->SetAnchoredPosition({ap.x, ap.y + extra * (1 - listRect->pivot().y)});
  }
  // Open upwards when the list would leave the bottom of the screen and fits above.
  if (RectTransform* rootRect = root->rectTransform()) {
    Vector3 corners[4];
    listRect->GetWorldCorners(corners);
    // Corners 0 and 1 are the lower left and upper left. They are taken into the root canvas's
    // space, to be compared with its rectangle in the same units.
    Vector3 bottom = rootRect->InverseTransformPoint(corners[0]);
    Vector3 top = rootRect->InverseTransformPoint(corners[1]);
    Rect canvasRect = rootRect->rect();
    if (bottom.y < canvasRect.yMin()) {
      float height = top.y - bottom.y;
      Vector3 own[4];
      if (auto* selfRect = dynamic_cast<RectTransform*>(transform())) {
        selfRect->GetWorldCorners(own);
        float above = canvasRect.yMax() - rootRect->InverseTransformPoint(own[1]).y;
        // Flips when the list fits above the dropdown, or when there is at least more room above
        // than below. With a list 200 high, 100 above and 150 below, it stays down.
        if (above >= height || above > rootRect->InverseTransformPoint(own[0]).y - canvasRect.yMin()) {
          FlipOnAxis(listRect, 1);
        }
      }
    }
  }
  list->SetActive(true);
  // Scrolls towards the current option: of 11 options, index 0 gives 1, index 5 gives 0.5 and
  // index 10 gives 0. Requiring more than one option also avoids a division by zero.
  if (n > 1 && n * itemHeight > viewport->rect().height) {
    scroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(value()) / (n - 1));
  }

  // Everything outside the list closes it.
  if (RectTransform* rootRect = root->rectTransform()) {
    RectTransform* blockRect = NewRect("Blocker", rootRect);
    blockRect->StretchToParent();
    auto* blockCanvas = blockRect->gameObject()->AddComponent<Canvas>();
    blockCanvas->SetOverrideSorting(true);
    blockCanvas->SetSortingOrder(kListSortingOrder - 1);
    auto* blockImage = blockRect->gameObject()->AddComponent<Image>();
    // Invisible, but still a graphic for the pointer to hit, so the button gets the clicks outside
    // the list.
    blockImage->SetColor(Color(0, 0, 0, 0));
    auto* blockButton = blockRect->gameObject()->AddComponent<Button>();
    blockButton->transition = Selectable::Transition::None;
    blockButton->onClick.AddListener([self] {
      if (Dropdown* d = self.get()) d->Hide();
    });
    blocker_ = blockRect->gameObject();
  }
  list_ = list;
}

void Dropdown::Hide() {
  if (GameObject* l = list_.get()) {
    // Switched off at once, because the destroyed object may live on for a moment and would still
    // be seen.
    l->SetActive(false);
    Object::Destroy(l);
  }
  if (GameObject* b = blocker_.get()) {
    b->SetActive(false);
    Object::Destroy(b);
  }
  bool wasOpen = list_.get() != nullptr;
  list_ = nullptr;
  blocker_ = nullptr;
  items_.clear();
  if (wasOpen && isActiveAndEnabled()) Select();
}

void Dropdown::OnSelectItem(int index) {
  // Hide empties items_, so a toggle that reports after the list was closed is ignored here.
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  // A click on the current item has just switched it off. It is put back on without notifying,
  // which would call this method again.
  if (Toggle* t = items_[index].get(); t && !t->isOn()) t->SetIsOnWithoutNotify(true);
  SetValue(index);
  Hide();
}

void Dropdown::OptionData::Reflect(TypeBuilder<Dropdown::OptionData>& t) {
  t.Field("text", &OptionData::text).Field("image", &OptionData::image);
}

}  // namespace zelv
