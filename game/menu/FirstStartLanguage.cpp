#include "game/menu/FirstStartLanguage.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void FirstStartLanguage::Reflect(TypeBuilder<FirstStartLanguage>& t) {
  t.Field("hideWhileChoosing", &FirstStartLanguage::hideWhileChoosing);
}

void FirstStartLanguage::Awake() {
  // A language stored means the player has chosen (or the game ran before).
  if (FilePrefs::HasKey("language")) {
    gameObject()->SetActive(false);
    return;
  }
  for (auto& o : hideWhileChoosing) {
    if (o) o->SetActive(false);
  }
}

}  // namespace zelv
