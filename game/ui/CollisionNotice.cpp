/*
 * Keeps the loaded notice in a static reference, so that Show can be called without knowing the
 * object. Display fills in the localized text, opens the panel and starts a coroutine that closes
 * it again.
 */
#include "game/ui/CollisionNotice.h"

#include "engine/core/Reflection.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFont.h"

namespace zelv {

void CollisionNotice::Reflect(TypeBuilder<CollisionNotice>& t) {
  t.Field("panel", &CollisionNotice::panel).Field("label", &CollisionNotice::label).Field("seconds", &CollisionNotice::seconds);
}

void CollisionNotice::Awake() {
  instance_ = this;
  if (panel) panel->SetActive(false);
}

void CollisionNotice::OnDestroy() {
  // Clears the reference only if it is still this notice, so one that has registered since stays
  // reachable.
  if (instance_.get() == this) instance_ = nullptr;
}

void CollisionNotice::Show() {
  if (CollisionNotice* n = instance_.get(); n && n->isActiveAndEnabled()) n->Display();
}

void CollisionNotice::Display() {
  if (Text* t = label.get()) {
    t->SetText(LocalizationManager::Instance()->GetLocalizedValue("столкновение"));
    if (LocalizedFont* fonts = LocalizedFont::Instance()) {
      auto [font, style] = fonts->GetLocalizedFont();
      if (font) t->SetFont(font);
      t->SetFontStyle(style);
    }
  }
  if (panel) panel->SetActive(true);
  // A new collision restarts the countdown: with 3 seconds set, a second one at 2 s hides the
  // panel at 5 s, not 3.
  hide_.Stop();
  hide_ = StartCoroutine(HideLater(), "HideLater");
}

Task CollisionNotice::HideLater() {
  co_await WaitForSecondsRealtime(seconds);
  if (panel) panel->SetActive(false);
}

}  // namespace zelv
