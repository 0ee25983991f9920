#include "game/storage/StatisticSystem.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/formats/AtomicFile.h"
#include "engine/formats/Crypto.h"
#include "engine/formats/NumberFormat.h"
#include "engine/formats/TextEncoding.h"
#include "engine/formats/Xml.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "game/storage/StoreFiles.h"

#ifndef ZELV_STATISTICS_KEY_DEFAULT
#define ZELV_STATISTICS_KEY_DEFAULT "Zelv-Statistics-Key-0001"
#endif
#ifndef ZELV_STATISTICS_IV_DEFAULT
#define ZELV_STATISTICS_IV_DEFAULT "3a7f1c9e5b2d4806f1e3a5c7092b4d6f"
#endif

namespace zelv {

namespace {

constexpr const char* kFileName = "Statistic.xml";
constexpr const char* kRoot = "Statistics";
constexpr const char* kBadKey = "Некорректный ключ шифрования. Ключ должен быть длиной 16, 24 или 32 символа.";
constexpr const char* kBadInitVector =
    "Некорректный вектор инициализации шифрования. Он должен состоять из 32 шестнадцатеричных цифр (16 байт).";

StoreFiles::KeyReports& KeyReports() {
  static StoreFiles::KeyReports reports;
  return reports;
}

std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : std::string(fallback);
}

}  // namespace

const char* StatisticSystem::DefaultKey() { return ZELV_STATISTICS_KEY_DEFAULT; }
const char* StatisticSystem::DefaultInitVectorHex() { return ZELV_STATISTICS_IV_DEFAULT; }

void StatisticSystem::LoadCipherSettings() {
  if (cipherLoaded) return;
  cipherLoaded = true;
  key = EnvOr("ZELV_STATISTICS_KEY", DefaultKey());
  initVectorValid = Crypto::HexDecode(EnvOr("ZELV_STATISTICS_IV", DefaultInitVectorHex()), initVector) &&
                    initVector.size() == 16;
}

std::string StatisticSystem::Encrypt(std::string_view plainText) {
  LoadCipherSettings();
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
    Debug::LogError(kBadKey);
    return std::string(plainText);
  }
  if (!initVectorValid) {
    Debug::LogError(kBadInitVector);
    return std::string(plainText);
  }
  return Crypto::Base64Encode(Crypto::AesCbcEncrypt(plainText, key, initVector));
}

std::string StatisticSystem::Decrypt(std::string_view cipherText) {
  LoadCipherSettings();
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
    Debug::LogError(kBadKey);
    return std::string(cipherText);
  }
  if (!initVectorValid) {
    Debug::LogError(kBadInitVector);
    return std::string(cipherText);
  }
  std::string plain = Crypto::AesCbcDecrypt(Crypto::Base64Decode(cipherText), key, initVector);
  return TextEncoding::DecodeToUtf8(plain, TextEncodingKind::Utf8);
}

void StatisticSystem::EnsureLoaded() {
  if (loaded) return;
  loaded = true;
  filePath = (std::filesystem::path(Application::persistentDataPath()) / kFileName).string();
  prefs.Clear();
  Load(LoadConfig());
}

std::optional<StatisticSystem::Checked> StatisticSystem::LoadConfig() {
  filePath = StoreFiles::FullPath(filePath);
  std::optional<Checked> checked;
  std::error_code ec;
  if (std::filesystem::exists(filePath, ec)) {
    try {
      Checked c;
      std::string error;
      if (!AtomicFile::ReadAll(filePath, c.fileBytes, &error)) throw std::runtime_error(error);
      c.plainText = Decrypt(TextEncoding::DecodeToUtf8(c.fileBytes, TextEncodingKind::Utf16Le));
      if (c.plainText.empty()) throw std::runtime_error("Файл пуст или повреждён после дешифровки.");
      checked = std::move(c);
    } catch (const std::exception& e) {
      Debug::LogWarning(std::string("Ошибка проверки файла статистики: ") + e.what() +
                        ". Файл будет удалён и создан заново.");
      // Put aside rather than destroyed: a file written under another key
      // setting can still be recovered by hand.
      StoreFiles::MoveAside(filePath);
    }
  }
  StoreFiles::MakeFolderOf(filePath, "Не удалось создать папку файла статистики: ");
  AtomicFile::RemoveLeftovers(filePath);
  return checked;
}

void StatisticSystem::Load(const std::optional<Checked>& checked) {
  if (!checked) return;
  XmlValueElements read = Xml::ReadValueElements(checked->plainText, XmlInput::Utf8);
  prefs.Clear();
  for (auto& [name, value] : read.entries) prefs.Set(name, value);
  if (read.wellFormed) return;
  if (StoreFiles::KeepDamagedCopy(filePath, checked->fileBytes,
                                  "Файл статистики повреждён после дешифровки (" + read.error + ")", prefs.size())) {
    Save();
  }
}

void StatisticSystem::Save() {
  std::vector<std::string> skipped;
  std::string xml = Xml::WriteValueElements(kRoot, prefs.entries(), XmlOutput::Utf8, "utf-16", &skipped);
  KeyReports().ReportUnsavable(skipped, "Ключ статистики");
  std::string error;
  try {
    std::string bytes = TextEncoding::Utf8ToUtf16Le(Encrypt(xml), true);
    if (AtomicFile::Write(filePath, bytes, &error)) return;
  } catch (const std::exception& e) {
    error = e.what();
  }
  Debug::LogError("Не удалось сохранить файл статистики: " + error);
}

bool StatisticSystem::HasKey(std::string_view k) {
  EnsureLoaded();
  return prefs.Contains(k);
}

std::string StatisticSystem::GetString(std::string_view k, std::string_view defaultValue) {
  EnsureLoaded();
  return prefs.GetString(k, defaultValue);
}

void StatisticSystem::SetString(std::string_view k, std::string_view value) {
  EnsureLoaded();
  prefs.Set(k, value);
  Save();
}

int StatisticSystem::GetInt(std::string_view k, int defaultValue) {
  EnsureLoaded();
  return prefs.GetInt(k, defaultValue);
}

void StatisticSystem::SetInt(std::string_view k, int value) { SetString(k, NumberFormat::FormatInt(value)); }

float StatisticSystem::GetFloat(std::string_view k, float defaultValue) {
  EnsureLoaded();
  return prefs.GetFloat(k, defaultValue);
}

void StatisticSystem::SetFloat(std::string_view k, float value) { SetString(k, NumberFormat::FormatFloat(value)); }

void StatisticSystem::DeleteKey(std::string_view k) {
  EnsureLoaded();
  if (prefs.Erase(k)) Save();
}

void StatisticSystem::DeleteAll() {
  EnsureLoaded();
  prefs.Clear();
  Save();
}

void StatisticSystem::DeleteKeysBySubstring(std::string_view substring) {
  EnsureLoaded();
  prefs.EraseContaining(substring);
  Save();
}

const std::string& StatisticSystem::FilePath() {
  EnsureLoaded();
  return filePath;
}

void StatisticSystem::ResetForTests() {
  loaded = false;
  filePath.clear();
  prefs.Clear();
  cipherLoaded = false;
  key.clear();
  initVector.clear();
  initVectorValid = false;
  KeyReports().Clear();
}

}  // namespace zelv
