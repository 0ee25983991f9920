#include "game/localization/LocalizedWindow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

bool LocalizedWindow::AcceptedLanguage(const std::string& language) const {
  return std::find(langs.begin(), langs.end(), language) != langs.end();
}

void LocalizedWindow::Start() {
  // No default language here: on a fresh install the empty name is compared, so a
  // window limited to languages stays hidden until the player picks one.
  gameObject()->SetActive(AcceptedLanguage(FilePrefs::GetString("language", "")));
}

void LocalizedWindow::Reflect(TypeBuilder<LocalizedWindow>& t) {
  t.Field("langs", &LocalizedWindow::langs);
}

}  // namespace zelv
