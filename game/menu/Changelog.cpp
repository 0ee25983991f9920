/*
 * Decides on waking whether the window stays open, by comparing a stored count with the number of
 * entries, then fills the text and resets the scroll position. Filling happens at once or, through
 * a coroutine, after the language table has finished loading.
 */
#include "game/menu/Changelog.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "game/localization/LocalizationManager.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void Changelog::Reflect(TypeBuilder<Changelog>& t) {
  t.Field("text", &Changelog::text)
      .Field("contentRect", &Changelog::contentRect)
      .Field("scrollRect", &Changelog::scrollRect)
      .Field("changelog", &Changelog::changelog)
      .Method("Close", &Changelog::Close);
}

void Changelog::Awake() {
  const int entries = static_cast<int>(changelog.size());
  // The test is for equality: a stored 5 against 4 entries opens the window too. With nothing
  // stored the count reads as 0, so an empty list closes it.
  if (FilePrefs::GetInt("ChangelogReaded", 0) == entries) {
    gameObject()->SetActive(false);  // nothing new
    return;
  }
  FilePrefs::SetInt("ChangelogReaded", entries);
  // The entries are texts of the language table, which the first scene of a run is
  // still reading.
  if (LocalizationManager::Instance()->isLoading()) {
    StartCoroutine(FillWhenLoaded(), "FillWhenLoaded");
  } else {
    Fill();
  }
}

Task Changelog::FillWhenLoaded() {
  co_await WaitWhile([] { return LocalizationManager::Instance()->isLoading(); });
  Fill();
}

void Changelog::Fill() {
  if (!text) return;
  std::vector<std::string> newestFirst(changelog.rbegin(), changelog.rend());
  // Starts from the label's present text, so the entries are added below it.
  std::string all = text->text();
  for (const std::string& entry : newestFirst) all += LocalizationManager::Instance()->GetLocalizedValue(entry) + " \n\n";
  text->SetText(all);
  if (contentRect) {
    contentRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, text->preferredHeight());
    LayoutRebuilder::ForceRebuildLayoutImmediate(contentRect.get());
  }
  // The new height must be laid out before the scroll position is set, because that position is
  // relative to the content's size.
  Canvas::ForceUpdateCanvases();
  if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1);
}

void Changelog::Close() { gameObject()->SetActive(false); }

}  // namespace zelv
