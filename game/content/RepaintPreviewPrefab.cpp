/*
 * Passes a click on a list item's delete button to the manager, with the label's text serving as
 * the repaint's name; an unset manager or label makes it do nothing.
 */
#include "game/content/RepaintPreviewPrefab.h"

#include "engine/core/Reflection.h"
#include "game/content/RepaintsManager.h"

namespace zelv {

void RepaintPreviewPrefab::Reflect(TypeBuilder<RepaintPreviewPrefab>& t) {
  t.Field("icon", &RepaintPreviewPrefab::icon)
      .Field("label", &RepaintPreviewPrefab::label)
      .Field("manager", &RepaintPreviewPrefab::manager)
      .Method("DeleteRepaint", &RepaintPreviewPrefab::DeleteRepaint);
}

void RepaintPreviewPrefab::DeleteRepaint() {
  if (RepaintsManager* m = manager.get())
    if (Text* l = label.get()) m->DeleteRepaint(l->text());
}

}  // namespace zelv
