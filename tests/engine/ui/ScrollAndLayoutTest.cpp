#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

// A 200 x 300 view at (100, 100) over a list of ten 60-unit buttons laid out from
// the top by a vertical layout group; the content grows with them.
class ScrollListTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    view = MakeRect("view", root(), 100, 100, 200, 300);
    view->gameObject()->AddComponent<Image>();
    GameObject* c = GameObject::CreateWith<RectTransform>("content", view);
    content = static_cast<RectTransform*>(c->transform());
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    auto* layout = c->AddComponent<VerticalLayoutGroup>();
    layout->SetSpacing(5);
    layout->SetPadding(RectOffset{0, 0, 10, 10});
    layout->SetChildControlHeight(true);
    layout->SetChildForceExpandHeight(false);
    layout->SetChildControlWidth(true);
    c->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 10; ++i) {
      Button* b = MakeButton("item" + std::to_string(i), content, 0, 0, 50, 50, &clicks[i]);
      auto* le = b->gameObject()->AddComponent<LayoutElement>();
      le->SetPreferredHeight(60);
    }
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    Frame();
  }
  RectTransform* Item(int i) { return static_cast<RectTransform*>(content->GetChild(i)); }
  float Top(RectTransform* r) {
    Vector3 w[4];
    r->GetWorldCorners(w);
    return w[1].y;
  }

  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  int clicks[10] = {};
};

TEST_F(ScrollListTest, LayoutStacksTheItemsAndTheContentFitsThem) {
  EXPECT_FLOAT_EQ(content->rect().height, 10 + 10 * 60 + 9 * 5 + 10);
  EXPECT_FLOAT_EQ(Top(Item(0)), 400 - 10);
  EXPECT_FLOAT_EQ(Top(Item(1)), 400 - 10 - 65);
  EXPECT_FLOAT_EQ(Item(3)->rect().width, 200);  // controlled width fills the view
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // at the top

  // One more item: the content grows at the next update.
  Button* extra = MakeButton("extra", content, 0, 0, 50, 50, nullptr);
  extra->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(60);
  Frame();
  EXPECT_FLOAT_EQ(content->rect().height, 10 + 11 * 60 + 10 * 5 + 10);
}

TEST_F(ScrollListTest, ClippedItemsTakeNoClicksAndScrollingBringsThemIn) {
  // Item 5 lies below the view.
  float top5 = Top(Item(5));
  ASSERT_LT(top5, 100);
  Click({200, top5 - 30});
  EXPECT_EQ(clicks[5], 0);

  scroll->SetVerticalNormalizedPosition(0);  // the bottom
  Frame();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3f);
  float bottomItem = Top(Item(9)) - 60;
  EXPECT_NEAR(bottomItem, 110, 0.5f);
  Click({200, Top(Item(9)) - 30});
  EXPECT_EQ(clicks[9], 1);
}

TEST_F(ScrollListTest, WheelAndDragScrollWithinTheEdges) {
  Input::system().SetMousePosition({200, 250});
  Input::system().QueueScroll({0, -2});  // two notches down
  Frame();
  EXPECT_NEAR(content->anchoredPosition().y, 80, 0.5f);

  // Dragging the list up past its end stretches it elastically; let go, it springs back.
  scroll->inertia = false;
  float maxY = content->rect().height - 300;
  MouseDown({200, 150});
  for (int i = 1; i <= 10; ++i) MouseTo({200, 150 + 55.0f * i});
  float stretched = content->anchoredPosition().y;
  EXPECT_GT(stretched, maxY + 10);
  EXPECT_LT(stretched, maxY + 300);  // less than the pointer moved past the end
  MouseUp({200, 700});
  Frames(60);
  EXPECT_NEAR(content->anchoredPosition().y, maxY, 1.0f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3f);
}

TEST_F(ScrollListTest, TheScrollbarShowsTheViewAndDragsTheList) {
  // A 20 x 300 bar right of the view.
  RectTransform* barRect = MakeRect("bar", root(), 300, 100, 20, 300);
  barRect->gameObject()->AddComponent<Image>();
  RectTransform* area = MakeRect("area", barRect, 0, 0, 20, 300);
  GameObject* h = GameObject::CreateWith<RectTransform>("handle", area);
  static_cast<RectTransform*>(h->transform())->SetSizeDelta({0, 0});
  h->AddComponent<Image>();
  auto* bar = barRect->gameObject()->AddComponent<Scrollbar>();
  bar->direction = Scrollbar::Direction::BottomToTop;
  bar->handleRect = static_cast<RectTransform*>(h->transform());
  scroll->verticalScrollbar = bar;
  Frame();
  float content = 665;
  EXPECT_NEAR(bar->size(), 300 / content, 1e-3f);
  EXPECT_NEAR(bar->value(), 1, 1e-3f);
  Vector3 w[4];
  bar->handleRect->GetWorldCorners(w);
  EXPECT_NEAR(w[1].y, 400, 0.5f);  // the handle sits at the top
  // Drag the handle all the way down: the list shows its end.
  float mid = (w[0].y + w[1].y) / 2;
  Drag({310, mid}, {310, mid - 400});
  Frame();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3f);
  EXPECT_NEAR(bar->value(), 0, 1e-3f);
  // Scrolling the list moves the bar.
  scroll->SetVerticalNormalizedPosition(0.5f);
  Frame();
  EXPECT_NEAR(bar->value(), 0.5f, 1e-3f);
}

TEST(GridLayoutTest, CellsFillRowsFromTheTopLeft) {
  World world;
  Screen::SetSize(800, 600);
  GameObject* cg = GameObject::CreateWith<RectTransform>("canvas");
  cg->AddComponent<Canvas>();
  GameObject* g = GameObject::CreateWith<RectTransform>("grid", cg->transform());
  auto* grid = static_cast<RectTransform*>(g->transform());
  grid->SetSizeDelta({330, 400});
  auto* layout = g->AddComponent<GridLayoutGroup>();
  layout->SetCellSize({100, 50});
  layout->SetSpacing({10, 10});
  for (int i = 0; i < 5; ++i) GameObject::CreateWith<RectTransform>("cell", grid);
  world.RunFrame(0.02f);
  // Three columns fit in 330 units.
  auto cellAt = [&](int i) { return static_cast<RectTransform*>(grid->GetChild(i))->anchoredPosition(); };
  Vector2 first = cellAt(0), second = cellAt(1), fourth = cellAt(3);
  EXPECT_FLOAT_EQ(second.x - first.x, 110);
  EXPECT_FLOAT_EQ(fourth.x, first.x);
  EXPECT_FLOAT_EQ(first.y - fourth.y, 60);
}

}  // namespace
}  // namespace zelv::test
