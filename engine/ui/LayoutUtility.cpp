/*
 * Answers what size an object asks for by polling the layout elements among its components. The
 * three public queries differ in the getter they hand to Property, which does the choosing; a null
 * rectangle or a lack of opinions yields 0.
 */
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/FastCast.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

namespace {

// Values 50 and 80 at priority 0 and 30 at priority 1 give 30: a higher priority replaces even a
// larger value, and size decides only between equals.
template <class F>
float Property(const RectTransform* rect, F&& get, float fallback) {
  if (!rect) return fallback;
  float best = fallback;
  int bestPriority = INT_MIN;
  for (auto& c : rect->gameObject()->components()) {
    auto* e = FastCast<ILayoutElement>(c.get());
    if (!e || !c->isActiveAndEnabled()) continue;
    float v = get(*e);
    // Skipped before the priority is compared, so an element without an opinion can't hide a lower
    // one that has one.
    if (v < 0) continue;
    int p = e->layoutPriority();
    if (p > bestPriority) {
      bestPriority = p;
      best = v;
    } else if (p == bestPriority && v > best) {
      best = v;
    }
  }
  return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* r, int axis) {
  return axis == 0 ? Property(r, [](ILayoutElement& e) { return e.minWidth(); }, 0)
                   : Property(r, [](ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* r, int axis) {
  float pref = axis == 0 ? Property(r, [](ILayoutElement& e) { return std::max(e.minWidth(), e.preferredWidth()); }, 0)
                         : Property(r, [](ILayoutElement& e) { return std::max(e.minHeight(), e.preferredHeight()); }, 0);
  // The minimum may come from another element: a preferred 40 at priority 1 beats a minimum of 60
  // at priority 0 inside Property, and this raises the result to 60.
  return std::max(pref, GetMinSize(r, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* r, int axis) {
  return axis == 0 ? Property(r, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                   : Property(r, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace zelv
