#pragma once
// Whole-file reads and crash-safe whole-file replacement.
//
// Write puts the bytes into a new file beside the target, flushes it to the
// disk, renames it over the target and flushes the folder. A crash, a power
// cut or a full disk at any moment leaves either the complete old file or the
// complete new one, never a truncated mix (a plain truncate-and-write can
// leave a zero-length file after a power cut on ext4).
#include <cstddef>
#include <string>
#include <string_view>

namespace zelv {

class AtomicFile {
 public:
  // False, with `error` set (the path and the system's reason), if the file
  // could not be replaced; the old file is then untouched and no temporary
  // file stays behind.
  static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
  // The same as Write as far as a crash of the program goes (the new file is written
  // and renamed over the target before it returns), without waiting for the disk:
  // BackgroundSync::Shared() flushes it within a second, once for a burst of
  // replacements of one file. A power cut in that second can lose the newest
  // version (ext4 keeps the old or the new one whole; a file system without that
  // ordering may leave an empty file, which a store reading it treats as damaged).
  static bool Replace(const std::string& path, std::string_view bytes, std::string* error = nullptr);
  // Flushes every file Replace has not yet flushed and returns when they are on the
  // disk (for an app sent to the background, which may be ended without a word).
  // The program's end does it too.
  static void FlushPendingReplacements();
  static size_t PendingFlushes();
  // Removes temporary files that a Write to `path` left behind when the
  // process died before its rename. Only for a path no other process writes.
  static void RemoveLeftovers(const std::string& path);
  static bool ReadAll(const std::string& path, std::string& bytes, std::string* error = nullptr);
  // Flushes the folder that holds `path`, so a rename into it survives a power
  // cut. Best effort: a folder that cannot be flushed is ignored.
  static void SyncFolderOf(const std::string& path);
};

}  // namespace zelv
