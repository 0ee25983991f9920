#pragma once
// The process-wide language table: key to text for the chosen language, read from
// <streaming assets>/Localization/<Language>.xml and kept across scene loads.
// Every player-visible text comes through GetLocalizedValue; a key that is not in the
// table, and every key while the table is not loaded, yields missingTextString.
//
//   label->text = LocalizationManager::Instance()->GetLocalizedValue("кмч");
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/ProcessSingleton.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

// One per process (ProcessSingleton): `instance`, and Instance() finds or makes it.
// Finding or making it loads nothing.
class LocalizationManager final : public Component, public ProcessSingleton<LocalizationManager> {
 public:
  ZELV_COMPONENT(LocalizationManager)

  std::unordered_map<std::string, std::string> localizedText;
  std::string missingTextString = "noloc";
  // Set once a language file has been read completely; never reset on a living manager.
  bool isInitialized = false;

  // Starts reading `fileName` (such as "Russian.xml") unless a table is loaded.
  void LoadLocalizedText(const std::string& fileName);
  // The text for `key`, or missingTextString. Never fails.
  std::string GetLocalizedValue(const std::string& key) const;

  // A language file longer than this is refused (the texts fall back as for a
  // missing file): the shipped ones are a few dozen kilobytes, and reading a
  // runaway file whole could end the game on a phone's memory.
  static constexpr std::uint64_t kMaxFileBytes = 4u << 20;

  // Adds the entries of a language file's bytes to `table`; false (the fault
  // logged, naming `path`) when the file is damaged, with the pairs read before
  // the fault left in `table`.
  static bool ParseTable(const std::string& path, std::string_view text,
                         std::unordered_map<std::string, std::string>& table);

  // The folder the language files are read from.
  static std::string LocalizationFolder();
  // True while a load runs.
  bool isLoading() const { return loadTask_.IsRunning(); }

  void Awake() override;

  static void Reflect(TypeBuilder<LocalizationManager>& t);

 private:
  Task LoadTask(std::string fileName);
  // Fills localizedText from a file's text; false (error logged) on a fault.
  bool ReadTable(const std::string& path, const std::string& text);

  std::string loadingFile_;
  TaskHandle loadTask_;
};

}  // namespace zelv
