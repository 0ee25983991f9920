/*
 * Supplies the statistics store with its file path, its messages and its cipher codec, and leaves
 * loading and saving to PersistentStore. Key and vector are read when MakeStore builds the codec;
 * Encrypt and Decrypt borrow that same codec through Store(), so they work with the settings the
 * file uses.
 */
#include "game/storage/StatisticSystem.h"

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Application.h"
#include "game/storage/EncipheredXmlCodec.h"

#ifndef ZELV_STATISTICS_KEY_DEFAULT
#define ZELV_STATISTICS_KEY_DEFAULT "Zelv-Statistics-Key-0001"
#endif
#ifndef ZELV_STATISTICS_IV_DEFAULT
#define ZELV_STATISTICS_IV_DEFAULT "3a7f1c9e5b2d4806f1e3a5c7092b4d6f"
#endif

namespace zelv {

namespace {

std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset, so a blank setting gives the built-in value
  // and not an empty key.
  return (v && *v) ? std::string(v) : std::string(fallback);
}

// The cast is unchecked and holds because MakeStore gives the store an EncipheredXmlCodec; with
// another codec type there, this would be undefined behaviour.
const EncipheredXmlCodec& Cipher(const PersistentStore& store) {
  return static_cast<const EncipheredXmlCodec&>(store.codec());
}

}  // namespace

const char* StatisticSystem::DefaultKey() { return ZELV_STATISTICS_KEY_DEFAULT; }
const char* StatisticSystem::DefaultInitVectorHex() { return ZELV_STATISTICS_IV_DEFAULT; }

std::unique_ptr<PersistentStore> StatisticSystem::MakeStore() {
  StoreMessages messages;
  messages.folderError = "Не удалось создать папку файла статистики: ";
  messages.unreadable = "Ошибка проверки файла статистики: ";
  messages.unreadableEnd = ". Файл будет удалён и создан заново.";
  messages.putUnreadableAside = true;
  messages.damaged = "Файл статистики повреждён после дешифровки";
  messages.saveError = "Не удалось сохранить файл статистики: ";
  messages.key = "Ключ статистики";
  return std::make_unique<PersistentStore>(
      (std::filesystem::path(Application::persistentDataPath()) / "Statistic.xml").string(), "Statistics",
      std::make_unique<EncipheredXmlCodec>(EnvOr("ZELV_STATISTICS_KEY", DefaultKey()),
                                           EnvOr("ZELV_STATISTICS_IV", DefaultInitVectorHex())),
      std::move(messages));
}

std::string StatisticSystem::Encrypt(std::string_view plainText) { return Cipher(Store()).Encrypt(plainText); }

std::string StatisticSystem::Decrypt(std::string_view cipherText) { return Cipher(Store()).Decrypt(cipherText); }

}  // namespace zelv
