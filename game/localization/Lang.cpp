#include "game/localization/Lang.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/localization/LocalizationManager.h"
#include "game/storage/FilePrefs.h"
#include "game/ui/Fade.h"

namespace zelv {

void Lang::Awake() { LoadLang(); }

void Lang::LoadLang() {
  if (!FilePrefs::HasKey("language")) {
    LocalizationManager::Instance()->LoadLocalizedText(std::string(kDefaultLanguage) + ".xml");
  } else {
    LocalizationManager::Instance()->LoadLocalizedText(FilePrefs::GetString("language", "") + ".xml");
  }
}

void Lang::SetLanguage(const std::string& language) { StartCoroutine(SwitchLanguage(language), "SwitchLanguage"); }

Task Lang::SwitchLanguage(std::string language) {
  // The overlay may sit inactive until a scene change needs it.
  if (Fade* fade = FindObjectOfType<Fade>(true)) {
    fade->gameObject()->SetActive(true);
    fade->SetAnimState("Out", true);
  }
  FilePrefs::SetString("language", language);
  co_await WaitForSeconds(0.6);
  // The table goes at the end of this frame; the next scene's Lang loads a new one.
  if (LocalizationManager::instance) Object::Destroy(LocalizationManager::instance.get());
  LoadLang();
  co_await WaitForSeconds(0.6);
  SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

void Lang::Reflect(TypeBuilder<Lang>& t) {
  t.Method("SetLanguage", &Lang::SetLanguage);
}

}  // namespace zelv
