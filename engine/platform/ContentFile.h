#pragma once
// The one way the game reads its content (scenes, templates, materials, textures,
// sounds, language files, fonts, the intro video): through SDL's SDL_RWops, by names
// relative to the content root, such as "scenes/FirstMap.json". The root is
//  - a folder on desktop: Application::assetsPath();
//  - a ZIP archive laid out as an APK, the content under "assets/" (UseArchive,
//    `zelv --assets-archive FILE`): the desktop's stand-in for an APK;
//  - on Android, the APK's own assets: SDL_RWFromFile of a relative name reads them
//    through Android's asset manager.
// An absolute path names a file of the file system, read the same way (a test's own
// content). The player's data folder is not content: it is kept with the file system.
//
// Names are '/'-separated; "." and empty parts are dropped, and ".." may not climb
// above the root of an archive or of the APK's assets. Every open has a byte cap, so
// a damaged or hostile file is refused before its bytes are taken into memory.
// Safe to use from any thread (the web request's file reads, the video decoder).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zelv {

class ContentFile {
 public:
  // No content file of the game comes near this; callers with a tighter rule pass their own.
  static constexpr uint64_t kDefaultMaxBytes = 256ull << 20;

  ~ContentFile();
  ContentFile(const ContentFile&) = delete;
  ContentFile& operator=(const ContentFile&) = delete;

  // Null, with `error` naming the file and the reason, when it is missing, a folder,
  // unreadable or longer than `maxBytes`.
  static std::unique_ptr<ContentFile> Open(std::string_view name, std::string* error = nullptr,
                                           uint64_t maxBytes = kDefaultMaxBytes);
  // The whole file into `out` (false, `error` set, `out` emptied, on failure).
  static bool ReadAll(std::string_view name, std::string& out, std::string* error = nullptr,
                      uint64_t maxBytes = kDefaultMaxBytes);
  static bool Exists(std::string_view name);
  // The file's length in bytes, without reading it (false, `error` set, when it
  // cannot be opened).
  static bool Size(std::string_view name, uint64_t& size, std::string* error = nullptr);
  // Where a name is read from, for messages: the file's path, or "ARCHIVE!/assets/NAME",
  // or "APK assets/NAME".
  static std::string Describe(std::string_view name);
  // Whether the size of `bytes` breaks the cap; the message says so in the common words.
  static std::string TooLongMessage(std::string_view name, uint64_t bytes, uint64_t maxBytes);

  // Relative names from now on come from the ZIP archive at `path` (the content under
  // "assets/" when the archive has that folder, else at its top). An empty path goes
  // back to the platform's own root. False, with `error`, when the archive cannot be
  // read; the root is then left as it was.
  static bool UseArchive(const std::string& path, std::string* error = nullptr);
  // The archive in use, or empty.
  static std::string archivePath();
  // The root in words, for the log: a folder, an archive or the APK.
  static std::string rootDescription();

  const std::string& name() const { return name_; }
  // Bytes in the file.
  int64_t size() const;
  // Up to `count` bytes into `into`: how many were read (0 at the end), -1 on a fault.
  int64_t Read(void* into, size_t count);
  // Moves to `offset` from the start (whence 0), the present position (1) or the
  // end (2); the new position, or -1.
  int64_t Seek(int64_t offset, int whence);
  int64_t Tell();

 private:
  ContentFile() = default;
  std::string name_;
  std::string bytes_;     // the content when it was read from an archive
  void* rw_ = nullptr;    // SDL_RWops*
};

}  // namespace zelv
