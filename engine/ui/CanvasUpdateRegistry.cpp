#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/FastCast.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/OverlayBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace zelv {

CanvasUpdateRegistry::CanvasUpdateRegistry() { World::Get().Service<OverlaySources>().Add(CanvasDrawer::Fill); }

void CanvasUpdateRegistry::Register(Canvas* c) {
  for (auto& r : canvases_) {
    if (r.get() == c) return;
  }
  canvases_.emplace_back(c);
}

void CanvasUpdateRegistry::Unregister(Canvas* c) {
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return r.get() == c || !r.get(); });
}

std::vector<Canvas*> CanvasUpdateRegistry::canvases() const {
  std::vector<Canvas*> out;
  for (auto& r : canvases_) {
    if (Canvas* c = r.get()) out.push_back(c);
  }
  return out;
}

void CanvasUpdateRegistry::PerformUpdate(bool force) { PerformUpdate(Screen::width(), Screen::height(), force); }

void CanvasUpdateRegistry::MarkLayout(const Transform* t) {
  // The top-most enabled canvas above: the one whose layout pass reaches `t`.
  Canvas* root = nullptr;
  for (; t; t = t->parent()) {
    for (auto& comp : t->gameObject()->components()) {
      auto* c = FastCast<Canvas>(comp.get());
      if (c && c->enabled()) root = c;
    }
  }
  if (root) {
    root->layoutWanted_ = true;
    orderWanted_ = true;
  } else {
    // Not under a canvas yet (being built): whichever canvas it joins lays out anyway.
    allWanted_ = true;
  }
}

namespace {

struct SortKey {
  int overlay;
  int order;
  int persistent;
  std::vector<int> path;
  bool operator<(const SortKey& o) const {
    if (overlay != o.overlay) return overlay < o.overlay;
    if (order != o.order) return order < o.order;
    if (persistent != o.persistent) return persistent < o.persistent;
    return path < o.path;
  }
};

// Fills `k` in place, so a key kept from the last frame reuses its path's buffer.
void KeyOf(Canvas* c, SortKey& k) {
  Canvas* root = c->rootCanvas();
  bool overlay = root->renderMode() == RenderMode::ScreenSpaceOverlay ||
                 (root->renderMode() == RenderMode::ScreenSpaceCamera && !root->worldCamera());
  k.overlay = overlay ? 1 : 0;
  k.order = c->sortingOrder();
  Scene* s = c->gameObject()->scene();
  k.persistent = (s && s->persistent) ? 1 : 0;
  k.path.clear();
  for (Transform* t = c->transform(); t; t = t->parent()) k.path.push_back(t->GetSiblingIndex());
  std::reverse(k.path.begin(), k.path.end());
}

Rect MaskRect(RectMask2D* m, Camera* cam, float scale) {
  Rect r = RectTransformUtility::ScreenBounds(m->rectTransform(), cam);
  const RectOffset& p = m->padding();
  float s = cam ? 1.0f : scale;
  r.x += p.left * s;
  r.y += p.bottom * s;
  r.width = std::max(0.0f, r.width - p.horizontal() * s);
  r.height = std::max(0.0f, r.height - p.vertical() * s);
  return r;
}

}  // namespace

namespace {
constexpr int kLayoutPasses = 3;
}  // namespace

void CanvasUpdateRegistry::PerformUpdate(int w, int h, bool force) {
  ++updates_;
  layouts_ = 0;
  walked_ = false;
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r.get(); });
  // Kept between updates (the interface runs on the main thread only), with the sort
  // keys' buffers: a steady screen allocates nothing here.
  static std::vector<Canvas*> live;
  static std::vector<std::pair<SortKey, Canvas*>> keys;
  static std::vector<std::pair<SortKey, Canvas*>*> roots;
  live.clear();
  for (auto& r : canvases_) {
    Canvas* c = r.get();
    if (c->isActiveAndEnabled()) live.push_back(c);
  }
  // A new default font measures every label that uses it anew.
  const Font* defaultFont = Font::GetDefault().get();
  bool all = force || allWanted_ || w != lastWidth_ || h != lastHeight_ || live != lastLive_ || defaultFont != lastFont_;
  lastFont_ = defaultFont;
  bool order = all || orderWanted_ || Transform::orderStamp() != orderStampSeen_;
  // A canvas seen through a camera moves on the screen (and its masks with it) as the
  // camera moves.
  for (Canvas* c : live) order = order || c->eventCamera() != nullptr;
  allWanted_ = false;
  orderWanted_ = false;
  orderStampSeen_ = Transform::orderStamp();
  lastWidth_ = w;
  lastHeight_ = h;
  lastLive_ = live;
  // Roots first: scale, size and place them, then lay out their subtrees. Placing a
  // root whose screen and scale stayed changes nothing (the setters compare).
  for (Canvas* c : live) {
    if (!c->isRootCanvas()) continue;
    c->UpdateRoot(w, h);
    if (c->scaleFactor() != c->laidOutScale_) c->layoutWanted_ = true;
    if (!all && !c->layoutWanted_) continue;
    c->laidOutScale_ = c->scaleFactor();
    // Cleared before each pass: a pass that still moved or resized something under a
    // layout asks for one more, so layouts that feed each other settle in this frame
    // (a few passes at most; what is left waits for the next frame).
    for (int pass = 0; pass < kLayoutPasses && (pass == 0 || c->layoutWanted_); ++pass) {
      c->layoutWanted_ = false;
      if (RectTransform* rt = c->rectTransform()) {
        rt->ForceUpdateRectTransforms();
        LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
      }
      ++layouts_;
    }
    order = true;
  }
  // A pass above may have moved something under a mask: gather after it.
  order = order || orderWanted_;
  orderWanted_ = false;
  if (!order) return;
  walked_ = true;
  size_t used = 0;
  for (Canvas* c : live) {
    if (!c->isSortingRoot()) continue;
    if (used == keys.size()) keys.emplace_back();
    KeyOf(c, keys[used].first);
    keys[used++].second = c;
  }
  roots.clear();
  for (size_t i = 0; i < used; ++i) roots.push_back(&keys[i]);
  // A stable insertion sort: a few root canvases, and no buffer to allocate.
  for (size_t i = 1; i < roots.size(); ++i) {
    for (size_t j = i; j > 0 && roots[j]->first < roots[j - 1]->first; --j) std::swap(roots[j], roots[j - 1]);
  }

  for (auto& e : entries_) {
    if (Graphic* g = e.graphic.get()) g->depth_ = -1;
  }
  entries_.clear();
  for (auto* root : roots) {
    Canvas* c = root->second;
    Camera* cam = c->eventCamera();
    float scale = c->scaleFactor();
    Walk(c->transform(), c, cam, Inherited(c, cam, scale), true, scale);
  }
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].graphic->depth_ = static_cast<int>(i);
}

// Folds the canvas groups of one object into the alpha and raycast blocking.
void CanvasUpdateRegistry::ApplyGroups(GameObject* g, Context& ctx) {
  for (auto& comp : g->components()) {
    auto* cg = FastCast<CanvasGroup>(comp.get());
    if (!cg || !cg->enabled()) continue;
    if (cg->ignoreParentGroups()) {
      ctx.alpha = cg->alpha();
      ctx.blocks = cg->blocksRaycasts();
    } else {
      ctx.alpha *= cg->alpha();
      ctx.blocks = ctx.blocks && cg->blocksRaycasts();
    }
  }
}

CanvasUpdateRegistry::Context CanvasUpdateRegistry::Inherited(Canvas* c, Camera* cam, float scale) const {
  Context ctx;
  if (c->isRootCanvas()) return ctx;
  // A nested canvas with its own order still fades and clips with its ancestors.
  std::vector<Transform*> chain;
  for (Transform* t = c->transform()->parent(); t; t = t->parent()) chain.push_back(t);
  std::reverse(chain.begin(), chain.end());
  for (Transform* t : chain) {
    GameObject* g = t->gameObject();
    ApplyGroups(g, ctx);
    for (auto& comp_ : g->components()) {
      auto* m = FastCast<RectMask2D>(comp_.get());
      if (!m) continue;
      if (!m->enabled() || !m->rectTransform()) continue;
      Rect r = MaskRect(m, cam, scale);
      ctx.clip = ctx.clipped ? ctx.clip.Intersect(r) : r;
      ctx.clipped = true;
    }
  }
  return ctx;
}

void CanvasUpdateRegistry::Walk(Transform* t, Canvas* root, Camera* cam, Context ctx, bool isRoot, float scale) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  if (!isRoot) {
    for (auto& comp_ : go->components()) {
      auto* c = FastCast<Canvas>(comp_.get());
      if (!c) continue;
      if (!c->enabled()) return;        // a switched-off canvas hides its branch
      if (c->overrideSorting()) return;   // drawn in its own place in the order
    }
  }
  ApplyGroups(go, ctx);
  Context childCtx = ctx;
  for (auto& comp_ : go->components()) {
    auto* m = FastCast<RectMask2D>(comp_.get());
    if (!m) continue;
    if (!m->enabled() || !m->rectTransform()) continue;
    Rect r = MaskRect(m, cam, scale);
    childCtx.clip = childCtx.clipped ? childCtx.clip.Intersect(r) : r;
    childCtx.clipped = true;
  }
  for (auto& comp : go->components()) {
    auto* g = FastCast<Graphic>(comp.get());
    if (!g || !g->enabled()) continue;
    GraphicEntry e;
    e.graphic = g;
    e.canvas = root;
    e.camera = cam;
    // A mask clips its own graphic too (a viewport's background).
    e.clipped = childCtx.clipped;
    e.clip = childCtx.clip;
    e.alpha = ctx.alpha;
    e.blocksRaycasts = ctx.blocks;
    e.sortingOrder = root->sortingOrder();
    entries_.push_back(std::move(e));
  }
  for (Transform* c : t->children()) Walk(c, root, cam, childCtx, false, scale);
}

}  // namespace zelv
