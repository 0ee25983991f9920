#pragma once
// A key-value store kept in one file: string keys to string values in memory (in
// the order of first insertion), loaded from the file at the first use and written
// back whole, crash-safely, on every change. Reads never touch the file. The codec
// decides the file's form; the messages name the store in the log.
//
// The settings (FilePrefs) and the statistics (StatisticSystem) are process-wide
// front-ends over one store each; tests build their own on a temporary path.
//
// Faults, all logged and none thrown:
// - a file that cannot be read, or (for a codec that says so) is not a file of the
//   codec's kind: the store starts empty; `putUnreadableAside` moves such a file
//   aside instead of leaving it;
// - a damaged document (not well-formed, bytes not valid in the encoding it
//   declares, an element name the writer could not write back, or a file longer
//   than kMaxFileBytes, which is not read at all): what could be read is kept,
//   the damaged file is moved aside before anything is saved, and a sound file
//   is written at once. If it cannot be moved aside the store saves nothing for
//   the rest of the process, so the only copy is never overwritten;
// - a failed save: an error; the map keeps the new value, which the next save writes;
// - a key that cannot be an XML element name: kept until the process ends, reported once.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "game/storage/PrefsMap.h"
#include "game/storage/StoreCodec.h"

namespace zelv {

// The store's texts in the log; each prefix is followed by the fault's own message.
struct StoreMessages {
  std::string folderError;      // the folder of the file could not be made
  std::string unreadable;       // the file could not be read or decoded
  std::string unreadableEnd;    // after the fault's message
  bool putUnreadableAside = false;
  std::string damaged;          // the document is damaged (the parser's message follows in brackets)
  std::string saveError;        // the file could not be written
  std::string key;              // what a key is called ("Ключ настройки")
};

class PersistentStore {
 public:
  // No store of the game comes near this; a longer file is damage, and reading
  // it whole could end the game on a phone's memory at every start.
  static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
  // Damaged files are kept as <file>.<local date-time>[-n].bad, the newest few.
  static constexpr size_t kKeptDamagedCopies = 5;
  // The kept damaged copies of `path`, oldest first (a <file>.bad of an earlier
  // version counts as the oldest).
  static std::vector<std::string> DamagedCopies(const std::string& path);

  PersistentStore(std::string path, std::string root, std::unique_ptr<StoreCodec> codec, StoreMessages messages);

  bool HasKey(std::string_view key);
  std::string GetString(std::string_view key, std::string_view defaultValue);
  void SetString(std::string_view key, std::string_view value);
  // Whole numbers and floats as text in the current culture; absent or unparseable
  // text reads as `defaultValue`.
  int GetInt(std::string_view key, int defaultValue);
  void SetInt(std::string_view key, int value);
  float GetFloat(std::string_view key, float defaultValue);
  void SetFloat(std::string_view key, float value);
  // An absent key: nothing happens and nothing is written.
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Saves also when no key matched; an empty substring removes every key.
  void DeleteKeysBySubstring(std::string_view substring);

  // Writes what a failed save left only in memory; nothing when the file already holds
  // every value (the usual case: every change is saved at once). Then puts the saved
  // files on the disk now rather than within the second the background writer takes.
  // True when the file is up to date. Called when the app goes to the background,
  // where it may be ended without another word.
  bool Flush();

  // Different after every change of the values (and from every other store's), so
  // that a reader can keep a value until it changes (StoredValue). Loads the store.
  uint64_t changeStamp();

  // The absolute, normalised path of the file (loads the store).
  const std::string& FilePath();
  const StoreCodec& codec() const { return *codec_; }

 private:
  void EnsureLoaded();
  void Load();
  void Save();
  void Unreadable(const std::string& why);
  void Damaged(const std::string& why);
  // Moves the file aside under a new damaged-copy name and drops the oldest
  // copies beyond the kept number; the new name, or empty (with `error`).
  std::string MoveAside(std::string& error);
  void ReportUnsavable(const std::vector<std::string>& keys);

  std::string path_;
  std::string root_;
  std::unique_ptr<StoreCodec> codec_;
  StoreMessages messages_;
  PrefsMap prefs_;
  bool loaded_ = false;
  bool savingOff_ = false;  // the damaged file could not be moved aside
  bool unsaved_ = false;    // the last save failed: the map holds values the file lacks
  uint64_t stamp_;
  std::set<std::string> reportedKeys_;
};

// The process-wide front-end of one store: `Front` names the store's file and makes
// it (static std::unique_ptr<PersistentStore> MakeStore()); every operation is static.
template <class Front>
class StaticStore {
 public:
  StaticStore() = delete;

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
  }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Store().GetFloat(key, defaultValue); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static void DeleteKeysBySubstring(std::string_view substring) { Store().DeleteKeysBySubstring(substring); }
  static const std::string& FilePath() { return Store().FilePath(); }
  // Writes what a failed save left unwritten; a store never used stays untouched.
  static bool Flush() { return !Slot() || Slot()->Flush(); }
  static uint64_t changeStamp() { return Store().changeStamp(); }

  // Forgets the store, so that the next use makes it again from the persistent data
  // folder (and whatever else it reads) as they are then: a new process, for tests.
  static void ResetForTests() { Slot().reset(); }

 protected:
  static PersistentStore& Store() {
    auto& s = Slot();
    if (!s) s = Front::MakeStore();
    return *s;
  }

 private:
  static std::unique_ptr<PersistentStore>& Slot() {
    static std::unique_ptr<PersistentStore> store;
    return store;
  }
};

}  // namespace zelv
