// Sliders, toggles and dropdowns driven by the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

// Builds sliders from plain rectangles and records every value they report, so tests can check how
// often a listener was called as well as the final value.
class WidgetTest : public UiFixture {
 protected:
  // A horizontal slider over [100, 300] x [100, 120] with a fill and a 20-unit handle.
  Slider* MakeSlider(Slider::Direction dir = Slider::Direction::LeftToRight) {
    RectTransform* rt = MakeRect("slider", root(), 100, 100, 200, 20);
    rt->gameObject()->AddComponent<Image>();
    RectTransform* fillArea = MakeRect("fill area", rt, 0, 0, 200, 20);
    GameObject* fill = GameObject::CreateWith<RectTransform>("fill", fillArea);
    fill->AddComponent<Image>();
    RectTransform* handleArea = MakeRect("handle area", rt, 0, 0, 200, 20);
    GameObject* handle = GameObject::CreateWith<RectTransform>("handle", handleArea);
    // Only the width is fixed here. The slider places the handle along its area by moving the
    // anchors, which is what the tests read back.
    static_cast<RectTransform*>(handle->transform())->SetSizeDelta({20, 0});
    handle->AddComponent<Image>();
    auto* s = rt->gameObject()->AddComponent<Slider>();
    s->direction = dir;
    s->fillRect = static_cast<RectTransform*>(fill->transform());
    s->handleRect = static_cast<RectTransform*>(handle->transform());
    // Notifications are kept in order; a repeated or missing one changes the vector.
    s->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    return s;
  }
  std::vector<float> values;
};

TEST_F(WidgetTest, PressingAndDraggingASliderSetsItsValue) {
  Slider* s = MakeSlider();
  s->SetMaxValue(10);
  Frame();
  MouseDown({150, 110});  // a quarter along
  // (150 - 100) / 200 = 0.25 of the track, times the maximum of 10.
  EXPECT_FLOAT_EQ(s->value(), 2.5f);
  MouseTo({250, 110});
  EXPECT_FLOAT_EQ(s->value(), 7.5f);
  MouseTo({500, 110});  // past the end
  MouseUp({500, 110});
  EXPECT_FLOAT_EQ(s->value(), 10);
  // Three entries: the value is clamped at the end of the track, and releasing at the same point
  // reports nothing new.
  EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f, 10}));
  // The fill and handle follow.
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax().x, 1);
  EXPECT_FLOAT_EQ(s->handleRect->anchorMin().x, 1);

  // Whole numbers round halves to even; a reversed slider counts from the right.
  s->SetWholeNumbers(true);
  s->SetValue(0);
  values.clear();
  // The exact value here is 2.5, which rounds to the even 2 and not to 3.
  MouseDown({150, 110});
  MouseUp({150, 110});
  EXPECT_FLOAT_EQ(s->value(), 2);
  s->direction = Slider::Direction::RightToLeft;
  // 20 of 200 units from the left is 0.1, counted from the right 0.9, so 9 of 10.
  Click({120, 110});
  EXPECT_FLOAT_EQ(s->value(), 9);
}

TEST_F(WidgetTest, GrabbingTheHandleKeepsTheGrabPointUnderThePointer) {
  Slider* s = MakeSlider();
  s->SetValue(0.5f);
  // Drops whatever `SetValue` reported, leaving only what the pointer causes.
  values.clear();
  Frame();
  // The handle is centred at x = 200; grab it 6 units right of its centre.
  MouseDown({206, 110});
  // A press on the handle does not jump to the pointer: 206 would otherwise read as 0.53.
  EXPECT_FLOAT_EQ(s->value(), 0.5f);
  EXPECT_TRUE(values.empty());
  MouseTo({246, 110});
  // The pointer moved 40 of 200 units, so 0.5 + 0.2. Losing the 6-unit grab offset would give
  // 0.73.
  EXPECT_NEAR(s->value(), 0.7f, 1e-5f);
  MouseUp({246, 110});
}

TEST_F(WidgetTest, NonInteractableSliderKeepsItsValue) {
  Slider* s = MakeSlider();
  s->SetInteractable(false);
  Frame();
  // Both the press and the drag must be ignored; the start at x = 150 is on the track, away from
  // the handle.
  Drag({150, 110}, {290, 110});
  EXPECT_FLOAT_EQ(s->value(), 0);
  EXPECT_TRUE(values.empty());
}

TEST_F(WidgetTest, TogglesFlipAndAGroupKeepsExactlyOneOn) {
  // Toggles are 50 units wide and at least 50 apart, so a click at the centre of one cannot reach
  // another.
  auto make = [&](const char* name, float x, ToggleGroup* g) {
    RectTransform* rt = MakeRect(name, root(), x, 100, 50, 50);
    rt->gameObject()->AddComponent<Image>();
    auto* t = rt->gameObject()->AddComponent<Toggle>();
    t->SetGroup(g);
    return t;
  };
  Toggle* alone = make("alone", 0, nullptr);
  std::vector<bool> changes;
  alone->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  Click({25, 125});
  Click({25, 125});
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  GameObject* gg = GameObject::Create("group");
  auto* group = gg->AddComponent<ToggleGroup>();
  Toggle* a = make("a", 100, group);
  Toggle* b = make("b", 200, group);
  Frame();  // the group turns its first toggle on
  EXPECT_TRUE(a->isOn());
  Click({225, 125});
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  // With `allowSwitchOff` unset, the group refuses to let its only active toggle go off.
  Click({225, 125});  // the last one on stays on
  EXPECT_TRUE(b->isOn());
  group->allowSwitchOff = true;
  Click({225, 125});
  EXPECT_FALSE(b->isOn());
}

// Builds a dropdown at [100, 300] x [400, 430] with four options, and records each index it
// reports.
class DropdownTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    RectTransform* rt = MakeRect("dropdown", root(), 100, 400, 200, 30);
    rt->gameObject()->AddComponent<Image>();
    RectTransform* caption = MakeRect("caption", rt, 5, 0, 190, 30);
    auto* captionText = caption->gameObject()->AddComponent<Text>();
    // The template: a list under the dropdown with 30-unit items.
    RectTransform* tpl = MakeRect("template", rt, 0, -150, 200, 150);
    tpl->gameObject()->AddComponent<Image>();
    // At y = 120 in a template 150 high, the item fills the top 30 units, the place of the first
    // option.
    RectTransform* item = MakeRect("item", tpl, 0, 120, 200, 30);
    auto* toggle = item->gameObject()->AddComponent<Toggle>();
    // An unusual tint and a label size of 18 make it visible whether the list's items are really
    // copied from the template.
    toggle->colors.normalColor = Color(0.2f, 0.25f, 0.3f, 1);
    RectTransform* label = MakeRect("label", item, 20, 0, 180, 30);
    auto* itemLabel = label->gameObject()->AddComponent<Text>();
    itemLabel->SetFontSize(18);
    dropdown = rt->gameObject()->AddComponent<Dropdown>();
    dropdown->templateRect = tpl;
    dropdown->captionText = captionText;
    dropdown->itemText = itemLabel;
    dropdown->AddOptions({"Выкл", "2x MS", "4x MS", "8x MS"});
    dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    // Options and references are all set before this first frame, after which the template is
    // hidden and the caption filled.
    Frame();
  }
  Dropdown* dropdown = nullptr;
  std::vector<int> changes;
};

TEST_F(DropdownTest, ChoosingAnOptionFiresItsIndexAndClosesTheList) {
  EXPECT_EQ(dropdown->captionText->text(), "Выкл");
  EXPECT_FALSE(dropdown->templateRect->gameObject()->activeSelf());
  Click({200, 415});
  ASSERT_TRUE(dropdown->IsExpanded());
  auto items = dropdown->listItems();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(items[0]->isOn());
  EXPECT_EQ(items[2]->GetComponentInChildren<Text>()->text(), "4x MS");
  EXPECT_EQ(items[2]->GetComponentInChildren<Text>()->fontSize(), 18);  // the template's label style
  // The items take the template's tint, and only the chosen one shows its check.
  EXPECT_EQ(items[1]->targetGraphic->tint(), Color(0.2f, 0.25f, 0.3f, 1));
  EXPECT_FLOAT_EQ(items[0]->graphic->tint().a, 1);
  EXPECT_FLOAT_EQ(items[1]->graphic->tint().a, 0);
  // Items sit 30 units apart from the top of the list, which hangs under the dropdown.
  Vector3 w[4];
  static_cast<RectTransform*>(items[2]->transform())->GetWorldCorners(w);
  // The third item's top edge: the dropdown's bottom at 400, a gap of 2, then two items of 30
  // above it, so 338.
  EXPECT_NEAR(w[1].y, 400 - 2 - 60, 3);
  Click({200, (w[0].y + w[1].y) / 2});
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(dropdown->captionText->text(), "4x MS");
  EXPECT_FALSE(dropdown->IsExpanded());
  // `IsExpanded` is false at once, but the list object is only required to be gone a frame later.
  Frame();
  EXPECT_EQ(root()->Find("dropdown/Dropdown List"), nullptr);
}

TEST_F(DropdownTest, ClickingOutsideOrOnTheChosenOptionChangesNothing) {
  int below = 0;
  MakeButton("below", root(), 500, 100, 100, 100, &below);
  Click({200, 415});
  ASSERT_TRUE(dropdown->IsExpanded());
  Click({550, 150});  // the blocker takes it
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(below, 0);
  Click({200, 415});
  // 383 is the middle of the first item: 2 units of gap and half of its height of 30 below the
  // dropdown.
  Click({200, 400 - 2 - 15});  // the first item, already chosen
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_TRUE(changes.empty());
  // Setting the value it already has does not notify either.
  dropdown->SetValue(0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, ValueSurvivesOptionChangesWithinRangeAndClearingResetsIt) {
  dropdown->SetValue(3);
  // Clamping gives 3, which is already the value, so `changes` keeps a single entry.
  dropdown->SetValue(7);  // clamped to the last option
  EXPECT_EQ(dropdown->value(), 3);
  EXPECT_EQ(changes, std::vector<int>{3});
  // Saved first because `ClearOptions` resets the value to 0; a caller that refills the list has
  // to restore the selection itself.
  int kept = dropdown->value();
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(dropdown->captionText->text(), "");
  dropdown->AddOptions({"a", "b", "c", "d"});
  dropdown->SetValue(kept);
  EXPECT_EQ(dropdown->captionText->text(), "d");
  // A list longer than the screen below opens upwards.
  dropdown->transform()->SetPosition({200, 60, 0});
  Click({200, 60});
  ASSERT_TRUE(dropdown->IsExpanded());
  Vector3 w[4];
  static_cast<RectTransform*>(dropdown->listObject()->transform())->GetWorldCorners(w);
  // The list's lower edge is above the dropdown's, so it opened upwards.
  EXPECT_GT(w[0].y, 60);
}

TEST_F(DropdownTest, ANonInteractableDropdownDoesNotOpen) {
  dropdown->SetInteractable(false);
  // The same point opens the list in the other tests, so only the interactable flag makes the
  // difference.
  Click({200, 415});
  EXPECT_FALSE(dropdown->IsExpanded());
}

}  // namespace
}  // namespace zelv::test
