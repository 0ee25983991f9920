/*
 * Installs repaint images from a zip archive into the data folder, refusing the whole archive if
 * any entry fails a check. Both public install calls open a reader and pass it to InstallFrom,
 * which checks names and declared sizes, unpacks into a staging folder, checks each image there,
 * and only then moves the files into place. Refusals are collected rather than stopping at the
 * first, so one report can name many bad entries. Only the final moves can leave a partial result,
 * which is reported as such.
 */
#include "game/content/RepaintArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/formats/ZipReader.h"
#include "engine/render/Texture.h"

namespace zelv {

namespace fs = std::filesystem;

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG stores numbers with the highest byte first: 00 00 04 00 reads as 1024. Widening each byte
// before the shift keeps the arithmetic unsigned.
uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The private folder the archive is unpacked into; removed with everything in it.
class StagingFolder {
 public:
  // A failure to create the data folder is not reported here; mkdtemp then fails as well and its
  // message is kept. An empty path() is the sign of failure.
  explicit StagingFolder(const std::string& dataFolder) {
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    std::string pattern = (fs::path(dataFolder) / ".repaint-import-XXXXXX").string();
    // mkdtemp writes the generated name over the X characters, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
    else error_ = std::strerror(errno);
  }
  // Runs on every return from InstallFrom, so refused archives leave no unpacked files behind.
  // Errors are dropped, as a destructor has nobody to report them to.
  ~StagingFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_, error_;
};

// Streams an entry into a new file, keeping the first bytes for the header check.
struct StagedFile {
  int fd = -1;
  std::string header;
  std::string error;
  bool Write(const char* bytes, size_t count) {
    // Data arrives in pieces of unknown size, so the header is gathered over several calls if need
    // be. The 33 bytes kept cover the 24 that the header check reads.
    if (header.size() < 33) header.append(bytes, std::min(count, 33 - header.size()));
    while (count > 0) {
      // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
      // interrupted by a signal is simply repeated.
      ssize_t n = ::write(fd, bytes, count);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = std::strerror(errno);
        return false;
      }
      bytes += n;
      count -= static_cast<size_t>(n);
    }
    return true;
  }
};

// Flushes a folder's own entries, which makes the renames in it durable. It is best effort: a
// folder that cannot be opened is skipped.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

struct Candidate {
  const ZipEntryInfo* entry;
  std::string path;  // normalised relative path
};

// Shared by both install calls; takes ownership of the reader, which is null when opening failed.
// `ok` becomes true only at the very end, so each early return is a failure with `error` set.
RepaintArchiveResult InstallFrom(std::unique_ptr<ZipReader> zip, const std::string& openError, bool duplicates,
                                 const std::string& dataFolder, const RepaintArchiveLimits& limits) {
  RepaintArchiveResult result;
  if (!zip) {
    result.error = "архив не читается: " + openError;
    // An empty entry name stands for the archive itself; Describe prints it that way.
    result.refused.push_back({"", duplicates ? RepaintRefusal::Duplicate : RepaintRefusal::Damaged, openError});
    return result;
  }
  if (zip->entries().empty()) {
    result.error = "архив пуст";
    result.refused.push_back({"", RepaintRefusal::Damaged, "пустой архив"});
    return result;
  }

  // Names and kinds first: nothing is unpacked from an archive that tries to leave
  // the library.
  std::vector<Candidate> files;
  std::set<std::string> folders;
  std::map<std::string, int> seen;
  std::vector<Candidate> all;
  for (const ZipEntryInfo& e : zip->entries()) {
    std::string path;
    RepaintRefusal reason{};
    if (e.isSymlink) {
      result.refused.push_back({e.name, RepaintRefusal::Symlink, {}});
      continue;
    }
    if (!RepaintArchive::CheckEntryName(e.name, e.isDirectory, path, reason)) {
      result.refused.push_back({e.name, reason, {}});
      continue;
    }
    // Counted by normalised path, so "Repaints/a/x.png" and "Repaints/./a/x.png" are the same
    // name.
    ++seen[path];
    all.push_back({&e, path});
  }
  uint64_t declared = 0;
  // A second pass, because the counts are complete only after all the names were read. Every entry
  // of a repeated name is refused, the first one included, so none is silently preferred.
  for (const Candidate& c : all) {
    const ZipEntryInfo& e = *c.entry;
    if (seen[c.path] > 1) {
      result.refused.push_back({e.name, RepaintRefusal::Duplicate, {}});
      continue;
    }
    if (e.isDirectory) {
      folders.insert(c.path);
      continue;
    }
    if (e.encrypted) {
      result.refused.push_back({e.name, RepaintRefusal::Damaged, "зашифрован"});
      continue;
    }
    // Multiplying instead of dividing copes with a compressed size of 0, and 128 bits keep the
    // product from overflowing. With a maxRatio of 100, 10 compressed bytes may declare at most
    // 1000.
    if (static_cast<unsigned __int128>(limits.maxRatio) * e.compressedSize < e.size) {
      result.refused.push_back({e.name, RepaintRefusal::CompressionRatio,
                                std::to_string(e.compressedSize) + " -> " + std::to_string(e.size) + " байт"});
      continue;
    }
    // The sum stops at the largest value instead of wrapping round to a small one that would pass
    // the limit.
    declared = declared > UINT64_MAX - e.size ? UINT64_MAX : declared + e.size;
    files.push_back(c);
  }
  if (declared > limits.maxTotalBytes) {
    result.refused.push_back({"", RepaintRefusal::ArchiveTooLarge,
                              std::to_string(declared) + " байт, предел " + std::to_string(limits.maxTotalBytes)});
  }
  // An archive too large to unpack is not unpacked at all; otherwise the files go on
  // to the content checks even when some names were refused, so the report names
  // every bad entry at once (nothing is installed either way).
  if (declared > limits.maxTotalBytes) {
    result.error = std::to_string(result.refused.size()) + " записей отклонено";
    return result;
  }

  // Lies inside the data folder so that the later renames stay on one file system.
  StagingFolder staging(dataFolder);
  if (staging.path().empty()) {
    result.error = "не удалось создать временную папку: " + staging.error();
    return result;
  }

  // Unpack and check every file; the library is not touched yet.
  uint64_t unpacked = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const Candidate& c = files[i];
    const ZipEntryInfo& e = *c.entry;
    // Files are staged under their index in `files`, not their archive name. The moving loop finds
    // them by the same index, so the list must not be reordered or shortened in between.
    fs::path staged = fs::path(staging.path()) / std::to_string(i);
    StagedFile out;
    out.fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out.fd < 0) {
      result.refused.push_back({e.name, RepaintRefusal::WriteFailed, std::strerror(errno)});
      continue;
    }
    std::string readError;
    // Cannot wrap: the declared sizes add up to no more than the limit, and `unpacked` sums a part
    // of them.
    uint64_t budget = limits.maxTotalBytes - unpacked;
    bool read = zip->ReadEntry(e.index, [&out](const char* b, size_t n) { return out.Write(b, n); }, budget, &readError);
    // Synced before the rename, so that a crash cannot leave a new name pointing at data that
    // never reached the disk.
    bool synced = read && ::fsync(out.fd) == 0;
    if (read && !synced) out.error = std::strerror(errno);
    ::close(out.fd);
    if (!read || !synced) {
      // A message in `out.error` means that our side failed to write or sync; otherwise the
      // archive entry itself could not be read.
      if (!out.error.empty()) result.refused.push_back({e.name, RepaintRefusal::WriteFailed, out.error});
      else result.refused.push_back({e.name, RepaintRefusal::Damaged, readError});
      continue;
    }
    unpacked += e.size;

    const auto* h = reinterpret_cast<const unsigned char*>(out.header.data());
    // The length test comes first, since the comparisons and the size fields at offsets 16 and 20
    // read up to byte 24.
    if (out.header.size() < 24 || std::memcmp(h, kPngSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) {
      result.refused.push_back({e.name, RepaintRefusal::NotPng, {}});
      continue;
    }
    // The size from the header, before the decoder allocates anything for it.
    uint32_t w = BigEndian32(h + 16), ht = BigEndian32(h + 20);
    const auto side = static_cast<uint32_t>(limits.maxImageSide);
    if (w > side || ht > side) {
      result.refused.push_back({e.name, RepaintRefusal::ImageTooLarge,
                                std::to_string(w) + " x " + std::to_string(ht)});
      continue;
    }
    std::string decodeError;
    // The full decode catches damage that a correct header hides; a zero side is refused without
    // trying it.
    if (w == 0 || ht == 0 || !Texture::LoadPNG(staged.string(), &decodeError)) {
      result.refused.push_back({e.name, RepaintRefusal::NotPng, decodeError});
      continue;
    }
    std::error_code ec;
    fs::path target = fs::path(dataFolder) / c.path;
    // A file cannot be renamed over a folder. Finding this now refuses the archive while the
    // library is still untouched.
    if (fs::is_directory(target, ec)) {
      result.refused.push_back({e.name, RepaintRefusal::WriteFailed, "на этом месте папка"});
      continue;
    }
  }
  if (!result.refused.empty()) {
    result.error = std::to_string(result.refused.size()) + " записей отклонено";
    return result;
  }

  // Everything passed: create the folders and move the files in. A rename within
  // one file system replaces an older repaint of the same name in one step.
  for (const std::string& folder : folders) {
    std::error_code ec;
    fs::create_directories(fs::path(dataFolder) / folder, ec);
    if (ec) {
      result.error = "не удалось создать папку " + folder + ": " + ec.message();
      return result;
    }
  }
  std::set<fs::path> touched;
  for (size_t i = 0; i < files.size(); ++i) {
    fs::path target = fs::path(dataFolder) / files[i].path;
    std::error_code ec;
    // The archive need not list its folders, so the parent is created here as well. If that fails,
    // the rename fails too and its error is the one reported.
    fs::create_directories(target.parent_path(), ec);
    fs::rename(fs::path(staging.path()) / std::to_string(i), target, ec);
    if (ec) {
      result.refused.push_back({files[i].entry->name, RepaintRefusal::WriteFailed, ec.message()});
      continue;
    }
    touched.insert(target.parent_path());
    result.installed.push_back(files[i].path);
  }
  for (const fs::path& folder : touched) SyncFolder(folder);
  // Files moved before or after a failed one stay in place and are listed in `installed`; nothing
  // is rolled back.
  if (!result.refused.empty()) {
    result.error = std::to_string(result.refused.size()) + " файлов не удалось записать";
    return result;
  }
  result.ok = true;
  return result;
}

bool HasControlCharacter(const std::string& s) {
  // Read as unsigned, so the bytes of non-Latin UTF-8 names, all 0x80 or above, are not taken for
  // control characters.
  for (unsigned char ch : s)
    if (ch < 0x20 || ch == 0x7f) return true;
  return false;
}

}  // namespace

// Resolves the name piece by piece without touching the disk. "Repaints/a/../b/x.png" becomes
// "Repaints/b/x.png"; folders may have one or two parts, files exactly three. On false only
// `reason` is set and `normalised` keeps its old value.
bool RepaintArchive::CheckEntryName(const std::string& name, bool isDirectory, std::string& normalised,
                                    RepaintRefusal& reason) {
  // A drive letter counts even without a slash after it, so "C:x.png" is refused as absolute.
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (!name.empty() && (name[0] == '/' || name[0] == '\\' || drive)) {
    reason = RepaintRefusal::AbsolutePath;
    return false;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Checked at each step, not on the final result: "../Repaints/a/x.png" is refused although
      // it ends in a path of the right shape.
      if (parts.empty()) {
        reason = RepaintRefusal::ClimbsOut;
        return false;
      }
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  // Backslashes and control characters have no place in a library path; taking a
  // backslash as a separator would let "..\\" through on one system and not another.
  if (name.find('\\') != std::string::npos || HasControlCharacter(name) || parts.empty() ||
      parts[0] != "Repaints" || parts.size() > (isDirectory ? 2u : 3u) || (!isDirectory && parts.size() != 3)) {
    reason = RepaintRefusal::OutsideLibrary;
    return false;
  }
  if (!isDirectory) {
    const std::string& file = parts[2];
    const std::string ext = ".png";
    // The name needs something before the extension, so ".png" fails, as do other hidden names.
    // The comparison is case-sensitive: "x.PNG" is refused.
    if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0 || file[0] == '.') {
      reason = RepaintRefusal::NotPng;
      return false;
    }
  }
  normalised.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) normalised += '/';
    normalised += parts[i];
  }
  return true;
}

RepaintArchiveResult RepaintArchive::Install(const std::string& archivePath, const std::string& dataFolder,
                                             const RepaintArchiveLimits& limits) {
  std::string error;
  bool duplicates = false;
  // Opened in a statement of its own, so `error` and `duplicates` are filled in before they are
  // passed on. `duplicates` lets InstallFrom tell repeated names from a damaged archive.
  auto zip = ZipReader::Open(archivePath, &error, &duplicates);
  return InstallFrom(std::move(zip), error, duplicates, dataFolder, limits);
}

// Reads from `bytes` end before this returns, because InstallFrom owns the reader and destroys it.
RepaintArchiveResult RepaintArchive::InstallFromMemory(std::string_view bytes, const std::string& dataFolder,
                                                       const RepaintArchiveLimits& limits) {
  std::string error;
  bool duplicates = false;
  auto zip = ZipReader::OpenMemory(bytes, &error, &duplicates);
  return InstallFrom(std::move(zip), error, duplicates, dataFolder, limits);
}

const char* RepaintArchive::ReasonKey(RepaintRefusal reason) {
  switch (reason) {
    case RepaintRefusal::AbsolutePath: return "отказабсолютныйпуть";
    case RepaintRefusal::ClimbsOut: return "отказвыходизпапки";
    case RepaintRefusal::Symlink: return "отказссылка";
    case RepaintRefusal::Duplicate: return "отказповтор";
    case RepaintRefusal::OutsideLibrary: return "отказвнебиблиотеки";
    case RepaintRefusal::NotPng: return "отказнепng";
    case RepaintRefusal::ImageTooLarge: return "отказбольшоеизображение";
    case RepaintRefusal::CompressionRatio: return "отказсжатие";
    case RepaintRefusal::ArchiveTooLarge: return "отказбольшойархив";
    case RepaintRefusal::Damaged: return "отказповреждён";
    case RepaintRefusal::WriteFailed: return "отказзапись";
  }
  // A value that no case lists gets the same key as Damaged.
  return "отказповреждён";
}

const char* RepaintArchive::ReasonText(RepaintRefusal reason) {
  switch (reason) {
    case RepaintRefusal::AbsolutePath: return "абсолютный путь";
    case RepaintRefusal::ClimbsOut: return "путь выходит за папку данных";
    case RepaintRefusal::Symlink: return "символическая ссылка";
    case RepaintRefusal::Duplicate: return "повторяющееся имя";
    case RepaintRefusal::OutsideLibrary: return "вне папок Repaints/<модель>/";
    case RepaintRefusal::NotPng: return "не изображение PNG";
    case RepaintRefusal::ImageTooLarge: return "изображение больше 4096 пикселей";
    case RepaintRefusal::CompressionRatio: return "подозрительно сильное сжатие";
    case RepaintRefusal::ArchiveTooLarge: return "распакованный архив больше 512 МБ";
    case RepaintRefusal::Damaged: return "запись повреждена";
    case RepaintRefusal::WriteFailed: return "не удалось записать файл";
  }
  return "";
}

// For an archive without entries this gives "архив: запись повреждена (пустой архив)"; the
// brackets are left out when there is no detail.
std::string RepaintArchive::Describe(const RepaintRefusedEntry& r) {
  std::string s = (r.entry.empty() ? std::string("архив") : r.entry) + ": " + ReasonText(r.reason);
  if (!r.detail.empty()) s += " (" + r.detail + ")";
  return s;
}

}  // namespace zelv
