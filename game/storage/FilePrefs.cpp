/*
 * Builds the settings store from a path, the plain XML codec and its log texts; the front-end
 * calls this when its slot is empty.
 */
#include "game/storage/FilePrefs.h"

#include <filesystem>

#include "engine/platform/Application.h"
#include "game/storage/PlainXmlCodec.h"

namespace zelv {

std::unique_ptr<PersistentStore> FilePrefs::MakeStore() {
  // putUnreadableAside stays false, so an unreadable file is left in place until the next save
  // replaces it.
  StoreMessages messages;
  messages.folderError = "Не удалось создать папку файла настроек: ";
  messages.unreadable = "Не удалось прочитать файл настроек: ";
  messages.damaged = "Файл настроек повреждён";
  messages.saveError = "Не удалось сохранить файл настроек: ";
  messages.key = "Ключ настройки";
  return std::make_unique<PersistentStore>(
      (std::filesystem::path(Application::persistentDataPath()) / "Settings.xml").string(), "Settings",
      std::make_unique<PlainXmlCodec>(), std::move(messages));
}

}  // namespace zelv
