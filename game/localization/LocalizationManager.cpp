#include "game/localization/LocalizationManager.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/formats/XmlDocument.h"
#include "engine/platform/Application.h"
#include "engine/platform/ContentFile.h"
#include "engine/platform/Debug.h"
#include "engine/platform/WebRequest.h"

namespace zelv {

namespace {

// The file name comes from the settings file, which the player can edit: keep it
// to a plain name so it cannot reach outside the language folder.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

void LocalizationManager::Awake() {
  // A manager placed in a scene that is loaded again must not replace the living one.
  ClaimInstance(this);
}

std::string LocalizationManager::LocalizationFolder() { return Application::streamingAssetsPath() + "/Localization"; }

void LocalizationManager::LoadLocalizedText(const std::string& fileName) {
  if (isInitialized) return;
  // Several scene objects may ask in the same frame; one read of a file is enough,
  // and a request for another file replaces the running one instead of mixing both.
  if (isLoading()) {
    if (loadingFile_ == fileName) return;
    StopCoroutine(loadTask_);
  }
  localizedText.clear();
  loadingFile_ = fileName;
  loadTask_ = StartCoroutine(LoadTask(fileName), "LoadLocalizedText");
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
  if (!isInitialized) return missingTextString;
  auto it = localizedText.find(key);
  return it == localizedText.end() ? missingTextString : it->second;
}

Task LocalizationManager::LoadTask(std::string fileName) {
  const std::string path = LocalizationFolder() + "/" + fileName;
  // Messages name the full place: a file of the assets folder, an archive's entry, the APK.
  const std::string where = ContentFile::Describe(path);
  if (!IsPlainFileName(fileName)) {
    Debug::LogError("Cannot find file at path: " + where);
    co_return;
  }
  auto request = WebRequest::Get(path);
  request->maxBytes = kMaxFileBytes;
  auto op = request->SendWebRequest();
  // Capture by reference: g++ 12 mishandles owning captures in a co_await operand.
  co_await WaitUntil([&op] { return op->isDone; });
  if (op->result == WebRequestResult::DataProcessingError) {
    // The file is there but was refused (over the size cap): say why.
    Debug::LogError("Cannot read language file " + where + ": " + op->error);
    co_return;
  }
  if (!op->succeeded()) {
    Debug::LogError("Cannot find file at path: " + where);
    co_return;
  }
  if (ReadTable(where, op->text())) isInitialized = true;
}

bool LocalizationManager::ReadTable(const std::string& path, const std::string& text) {
  return ParseTable(path, text, localizedText);
}

bool LocalizationManager::ParseTable(const std::string& path, std::string_view text,
                                     std::unordered_map<std::string, std::string>& table) {
  const std::string where = "Cannot read language file " + path + ", line ";
  XmlDocument doc;
  bool parsed = doc.Parse(text);
  auto entries = doc.SelectNodes("localization/entry");
  if (!parsed && doc.decodingFailed()) {
    Debug::LogError("Cannot read language file " + path + ": " + doc.error());
    return false;
  }
  if (!parsed) {
    // Name the last entry the parser reached, so the fault can be found quickly.
    std::string near = entries.empty() ? std::string()
                                       : " (at or after the entry with key " + Quoted(entries.back().Attribute("key")) + ")";
    Debug::LogError(where + std::to_string(doc.errorLine()) + ": malformed XML: " + doc.error() + near);
    return false;
  }
  std::unordered_map<std::string, int> lineOfKey;
  std::string previousKey;
  for (const XmlNode& entry : entries) {
    if (!entry.HasAttribute("key")) {
      std::string after = previousKey.empty() ? std::string(" (the first entry)")
                                              : " (the entry after key " + Quoted(previousKey) + ")";
      Debug::LogError(where + std::to_string(entry.line()) + ": an entry has no key attribute" + after);
      return false;
    }
    std::string key = entry.Attribute("key");
    auto [it, added] = lineOfKey.emplace(key, entry.line());
    if (!added) {
      Debug::LogError(where + std::to_string(entry.line()) + ": the key " + Quoted(key) +
                      " occurs twice (first on line " + std::to_string(it->second) + ")");
      return false;
    }
    table.emplace(key, entry.InnerText());
    previousKey = key;
  }
  return true;
}

void LocalizationManager::Reflect(TypeBuilder<LocalizationManager>& t) {
  t.Field("missingTextString", &LocalizationManager::missingTextString);
}

}  // namespace zelv
