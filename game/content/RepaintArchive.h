#pragma once
// Installs a repaint archive (the downloaded "Repaints.zip" or a shared
// ".zelvrepaint" file) into the library below the persistent data folder.
//
// Entry paths are relative to the data folder and only "Repaints/<model>/<name>.png"
// files (and the directory entries of those folders) are taken. Every entry is
// checked and unpacked into a private folder first; the files move into the library
// only when the whole archive passed, so a hostile or damaged archive leaves the
// library exactly as it was and a report names every refused entry and why.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelv {

enum class RepaintRefusal {
  AbsolutePath,   // "/etc/x", "C:\x"
  ClimbsOut,      // ".." that leaves the data folder
  Symlink,        // a symbolic link entry
  Duplicate,      // two entries with the same path
  OutsideLibrary, // not "Repaints/<model>/<file>"
  NotPng,         // a file that is not a PNG image (nested archives included)
  ImageTooLarge,  // wider or taller than the limit
  CompressionRatio,  // unpacks to more than the ratio limit times its packed size
  ArchiveTooLarge,   // the files together unpack to more than the total limit
  Damaged,        // unreadable, encrypted, wrong checksum or size
  WriteFailed,    // the file could not be written
};

struct RepaintRefusedEntry {
  std::string entry;   // the entry's path as stored in the archive
  RepaintRefusal reason;
  std::string detail;  // extra facts (sizes, the system's error), may be empty
};

struct RepaintArchiveResult {
  bool ok = false;                     // the archive was read and every file installed
  std::string error;                   // why not, in one line (Russian, for the log)
  std::vector<std::string> installed;  // paths relative to the data folder
  std::vector<RepaintRefusedEntry> refused;
};

struct RepaintArchiveLimits {
  uint64_t maxTotalBytes = 512ull << 20;
  uint64_t maxRatio = 100;
  int maxImageSide = 4096;
};

class RepaintArchive {
 public:
  static RepaintArchiveResult Install(const std::string& archivePath, const std::string& dataFolder,
                                      const RepaintArchiveLimits& limits = {});
  // The same over archive bytes in memory.
  static RepaintArchiveResult InstallFromMemory(std::string_view bytes, const std::string& dataFolder,
                                                const RepaintArchiveLimits& limits = {});

  // Checks an entry path; on success `normalised` is the clean relative path.
  static bool CheckEntryName(const std::string& name, bool isDirectory, std::string& normalised,
                             RepaintRefusal& reason);

  // The localization key of a reason, and its Russian text for the log.
  static const char* ReasonKey(RepaintRefusal reason);
  static const char* ReasonText(RepaintRefusal reason);
  // One log line per refused entry: "<entry>: <reason> (<detail>)".
  static std::string Describe(const RepaintRefusedEntry& refused);
};

}  // namespace zelv
