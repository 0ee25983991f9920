#pragma once
// Whole-file reads and crash-safe whole-file replacement.
//
// Write puts the bytes into a new file beside the target, flushes it to the
// disk, renames it over the target and flushes the folder. A crash, a power
// cut or a full disk at any moment leaves either the complete old file or the
// complete new one, never a truncated mix (a plain truncate-and-write can
// leave a zero-length file after a power cut on ext4).
#include <string>
#include <string_view>

namespace zelv {

class AtomicFile {
 public:
  // False, with `error` set (the path and the system's reason), if the file
  // could not be replaced; the old file is then untouched and no temporary
  // file stays behind.
  static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
  // Removes temporary files that a Write to `path` left behind when the
  // process died before its rename. Only for a path no other process writes.
  static void RemoveLeftovers(const std::string& path);
  static bool ReadAll(const std::string& path, std::string& bytes, std::string* error = nullptr);
  // Flushes the folder that holds `path`, so a rename into it survives a power
  // cut. Best effort: a folder that cannot be flushed is ignored.
  static void SyncFolderOf(const std::string& path);
};

}  // namespace zelv
