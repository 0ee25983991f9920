#include "game/localization/LocalizedWindow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

ZELV_REGISTER_COMPONENT(LocalizedWindow)

bool LocalizedWindow::AcceptedLanguage(const std::string& language) const {
  return std::find(langs.begin(), langs.end(), language) != langs.end();
}

void LocalizedWindow::Start() {
  // No default language here: on a fresh install the empty name is compared, so a
  // window limited to languages stays hidden until the player picks one.
  gameObject()->SetActive(AcceptedLanguage(FilePrefs::GetString("language", "")));
}

}  // namespace zelv
