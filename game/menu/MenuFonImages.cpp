/*
 * Cycles through the pictures under one object, with an overlay hiding each change. Start gathers
 * the pictures, ties the overlay's alpha to its animator and launches Backdrop, an endless loop
 * that disables one picture per round. Backdrop and Update share currentFon: the loop counts it
 * down, and Update, on finding -1, enables the whole stack and sets the index back to the last
 * picture.
 */
#include "game/menu/MenuFonImages.h"

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/formats/NumberFormat.h"
#include "engine/ui/Graphic.h"
#include "game/localization/LocalizationManager.h"

namespace zelv {

void MenuFonImages::Reflect(TypeBuilder<MenuFonImages>& t) {
  t.Field("images", &MenuFonImages::images)
      .Field("perehod", &MenuFonImages::perehod)
      .Field("speed", &MenuFonImages::speed)
      .Field("speedLabel", &MenuFonImages::speedLabel)
      .Field("currentFon", &MenuFonImages::currentFon);
}

void MenuFonImages::Start() {
  images.clear();
  for (Image* i : gameObject()->GetComponentsInChildren<Image>(false)) images.emplace_back(i);
  currentFon = static_cast<int32_t>(images.size()) - 1;
  // The overlay's animator moves its picture's alpha.
  if (perehod) {
    Animator* a = perehod->GetComponent<Animator>();
    Graphic* g = perehod->GetComponent<Graphic>();
    if (a && g) {
      // The callbacks hold a Ref and test it at each call, so once the graphic is gone they write
      // nothing and read 0.
      Ref<Graphic> target(g);
      a->BindFloat(
          "alpha",
          [target](float v) {
            if (Graphic* t = target.get()) {
              Color c = t->color();
              c.a = v;
              t->SetColor(c);
            }
          },
          [target] { return target ? target->color().a : 0.0f; });
    }
  }
  // With no pictures there is nothing to turn over.
  if (!images.empty()) StartCoroutine(Backdrop(), "Backdrop");
}

void MenuFonImages::SetOverlay(bool in, bool out) {
  if (!perehod) return;
  if (Animator* a = perehod->GetComponent<Animator>()) {
    a->SetBool("In", in);
    a->SetBool("Out", out);
  }
}

Task MenuFonImages::Backdrop() {
  while (true) {
    // Whole seconds, cut toward zero: 4.7 on the slider waits 4. The slider is read once per
    // round, so moving it during a wait counts from the next round.
    const float seconds = speed ? static_cast<float>(static_cast<int>(speed->value())) : 0.0f;
    co_await WaitForSeconds(seconds);
    SetOverlay(false, true);
    // Gives the overlay a second to darken before the picture behind it is switched off.
    co_await WaitForSeconds(1);
    if (currentFon >= 0 && currentFon < static_cast<int32_t>(images.size()) && images[currentFon]) {
      images[currentFon]->SetEnabled(false);
    }
    // With three pictures the index runs 2, 1, 0 and then -1, the value Update looks for to bring
    // the stack back.
    currentFon--;
    SetOverlay(true, false);
    co_await WaitForSeconds(1);
  }
}

void MenuFonImages::Update() {
  if (speedLabel && speed) {
    auto* lm = LocalizationManager::Instance();
    speedLabel->SetText(lm->GetLocalizedValue("фон") + " " + NumberFormat::FormatFloat(speed->value()) + " " +
                       lm->GetLocalizedValue("секунды"));
  }
  if (currentFon == -1 && !images.empty()) {
    currentFon = static_cast<int32_t>(images.size()) - 1;
    for (auto& i : images) {
      if (i) i->SetEnabled(true);
    }
  }
}

}  // namespace zelv
