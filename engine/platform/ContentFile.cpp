/*
 * Finds content by name and reads it from one of several places. An absolute name goes to the file
 * system; a relative one goes to the archive set by UseArchive, or without one to the assets
 * folder or, on Android, to SDL's own lookup. Relative names pass through Normalize first, which
 * refuses those that climb above the root. Open applies the size cap and ReadAll drains what it
 * opened, while Exists and Size avoid reading the content. The current archive is shared between
 * threads: each call holds its own reference, so UseArchive can swap it during a read.
 */
#include "engine/platform/ContentFile.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/formats/ZipReader.h"
#include "engine/platform/Application.h"

namespace zelv {

namespace {

SDL_RWops* RW(void* p) { return static_cast<SDL_RWops*>(p); }

bool IsAbsolute(std::string_view name) { return !name.empty() && name.front() == '/'; }

// "a/./b//c" -> "a/b/c"; ".." takes back the part before it. False when it would
// climb above the root.
bool Normalize(std::string_view name, std::string& out) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  // The loop runs while pos equals the size, so the part after the last slash is handled too;
  // after that part pos becomes size + 1 and ends it.
  while (pos <= name.size()) {
    size_t slash = name.find('/', pos);
    std::string_view part = name.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    pos = slash == std::string_view::npos ? name.size() + 1 : slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Checked at each step, not at the end: "a/../../b" drops "a", meets the second ".." with
      // nothing left and is refused.
      if (parts.empty()) return false;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  out.clear();
  for (std::string_view p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  // Names that reduce to nothing, such as "" or "a/..", are refused because they name the root
  // itself. An embedded NUL is refused since c_str() would cut the path there and open another
  // file.
  return !out.empty() && name.find('\0') == std::string_view::npos;
}

// The archive standing in for an APK. One reader serves every thread, one read at a
// time: libzip's archive handle is not shared between threads otherwise.
struct Archive {
  // After UseArchive publishes the object, path, prefix and index are only read, so they need no
  // lock; just the reads through `zip` take `reading`.
  std::string path;
  std::string prefix;  // "assets/" for an APK's layout
  std::unique_ptr<ZipReader> zip;
  std::unordered_map<std::string, int> index;  // content name to entry
  std::mutex reading;
};

struct Sources {
  std::mutex lock;
  std::shared_ptr<Archive> archive;
};

Sources& S() {
  static Sources s;
  return s;
}

// Holds the lock only to copy the pointer. The copy keeps a replaced archive alive until its last
// user is done, so callers should fetch it once and keep it for the whole operation.
std::shared_ptr<Archive> CurrentArchive() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().archive;
}

std::string FolderPath(const std::string& normalized) { return Application::assetsPath() + "/" + normalized; }

// A file of the file system: it must be a regular file within the cap.
bool CheckFile(const std::string& path, std::string_view name, uint64_t maxBytes, std::string* error) {
  // stat follows symbolic links, so a link to a regular file passes.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    if (error) *error = "cannot open " + path + ": it is a folder";
    return false;
  }
  // Opening a pipe could block until a writer appears, and a device may have no end, so both are
  // turned away before the open.
  if (!S_ISREG(st.st_mode)) {
    if (error) *error = "cannot open " + path + ": it is not a regular file";
    return false;
  }
  // A file of exactly maxBytes passes.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    if (error) *error = ContentFile::TooLongMessage(name, static_cast<uint64_t>(st.st_size), maxBytes);
    return false;
  }
  return true;
}

// Static objects are made on the main thread.
const std::thread::id kMainThread = std::this_thread::get_id();

}  // namespace

ContentFile::~ContentFile() {
  // Must happen while bytes_ still exists, since the stream may read from it; members are
  // destroyed after this body. rw_ is null when Open gave up early.
  if (rw_) SDL_RWclose(RW(rw_));
  // SDL keeps an error buffer per thread, made by its file calls and freed only for
  // the threads SDL itself starts: a worker of ours that read a file would leave its
  // buffer behind when it ends. Gone with the reader; the next call makes it again.
  if (rw_ && std::this_thread::get_id() != kMainThread) SDL_TLSCleanup();
}

std::string ContentFile::TooLongMessage(std::string_view name, uint64_t bytes, uint64_t maxBytes) {
  return Describe(name) + " is " + std::to_string(bytes) + " bytes long, more than the limit of " +
         std::to_string(maxBytes) + " bytes";
}

std::unique_ptr<ContentFile> ContentFile::Open(std::string_view name, std::string* error, uint64_t maxBytes) {
  std::unique_ptr<ContentFile> f(new ContentFile());
  f->name_ = std::string(name);
  // Absolute names bypass the archive, so they mean the same file whatever content source is set.
  if (IsAbsolute(name)) {
    const std::string path(name);
    if (!CheckFile(path, name, maxBytes, error)) return nullptr;
    f->rw_ = SDL_RWFromFile(path.c_str(), "rb");
    if (!f->rw_) {
      if (error) *error = "cannot open " + path + ": " + SDL_GetError();
      return nullptr;
    }
    return f;
  }
  std::string normalized;
  if (!Normalize(name, normalized)) {
    if (error) *error = "cannot open \"" + std::string(name) + "\": not a name inside the game's content";
    return nullptr;
  }
  if (std::shared_ptr<Archive> a = CurrentArchive()) {
    auto it = a->index.find(normalized);
    // No fallback to the assets folder: once an archive is set, it alone decides which relative
    // names exist.
    if (it == a->index.end()) {
      if (error) *error = "cannot open " + Describe(name) + ": no such entry";
      return nullptr;
    }
    const ZipEntryInfo& entry = a->zip->entries()[static_cast<size_t>(it->second)];
    // Tested before the reserve below, so an entry that declares a huge size is refused without
    // allocating for it.
    if (entry.size > maxBytes) {
      if (error) *error = TooLongMessage(name, entry.size, maxBytes);
      return nullptr;
    }
    f->bytes_.reserve(static_cast<size_t>(entry.size));
    std::string why;
    bool ok;
    {
      // Held just for the unpacking. The finished bytes belong to this reader, so later reads and
      // seeks don't wait for other threads.
      std::lock_guard<std::mutex> g(a->reading);
      ok = a->zip->ReadEntry(
          entry.index,
          [&](const char* bytes, size_t count) {
            f->bytes_.append(bytes, count);
            return true;
          },
          maxBytes, &why);
    }
    if (!ok) {
      if (error) *error = "cannot read " + Describe(name) + ": " + why;
      return nullptr;
    }
    // The stream reads straight from bytes_ without a copy, so bytes_ must stay unchanged as long
    // as the stream is used.
    f->rw_ = SDL_RWFromConstMem(f->bytes_.data(), static_cast<int>(f->bytes_.size()));
    if (!f->rw_) {
      if (error) *error = "cannot read " + Describe(name) + ": " + SDL_GetError();
      return nullptr;
    }
    return f;
  }
#if defined(__ANDROID__)
  // SDL looks in the app's internal storage first, then in the APK's assets.
  f->rw_ = SDL_RWFromFile(normalized.c_str(), "rb");
  if (!f->rw_) {
    if (error) *error = "cannot open " + Describe(name) + ": " + SDL_GetError();
    return nullptr;
  }
  const Sint64 size = SDL_RWsize(RW(f->rw_));
  // SDL gives a negative size when it can't tell, and that passes here; ReadAll still counts the
  // bytes as they arrive.
  if (size > 0 && static_cast<uint64_t>(size) > maxBytes) {
    if (error) *error = TooLongMessage(name, static_cast<uint64_t>(size), maxBytes);
    return nullptr;
  }
  return f;
#else
  const std::string path = FolderPath(normalized);
  if (!CheckFile(path, name, maxBytes, error)) return nullptr;
  f->rw_ = SDL_RWFromFile(path.c_str(), "rb");
  if (!f->rw_) {
    if (error) *error = "cannot open " + path + ": " + SDL_GetError();
    return nullptr;
  }
  return f;
#endif
}

bool ContentFile::ReadAll(std::string_view name, std::string& out, std::string* error, uint64_t maxBytes) {
  // Cleared first, so a failed call leaves `out` empty and not with the caller's old data.
  out.clear();
  std::unique_ptr<ContentFile> f = Open(name, error, maxBytes);
  if (!f) return false;
  if (!f->bytes_.empty()) {
    // Already in memory (an archive's entry); the reader goes with `f` unused.
    out = std::move(f->bytes_);
    return true;
  }
  const int64_t size = f->size();
  // Only a hint to save reallocations; the loop below trusts what Read returns, not this size.
  if (size > 0) out.reserve(static_cast<size_t>(size));
  char buffer[64 * 1024];
  while (true) {
    const int64_t n = f->Read(buffer, sizeof buffer);
    if (n < 0) {
      if (error) *error = "cannot read " + Describe(name) + ": " + SDL_GetError();
      out.clear();
      return false;
    }
    if (n == 0) break;
    // The file may have grown since it was opened.
    if (out.size() + static_cast<uint64_t>(n) > maxBytes) {
      if (error) *error = TooLongMessage(name, out.size() + static_cast<uint64_t>(n), maxBytes);
      out.clear();
      return false;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

bool ContentFile::Exists(std::string_view name) {
  // UINT64_MAX switches the cap off, and the null error skips building a message. True means a
  // regular file is there, not that it can be opened.
  if (IsAbsolute(name)) return CheckFile(std::string(name), name, UINT64_MAX, nullptr);
  std::string normalized;
  if (!Normalize(name, normalized)) return false;
  if (std::shared_ptr<Archive> a = CurrentArchive()) return a->index.count(normalized) != 0;
#if defined(__ANDROID__)
  // Assets inside an APK have no path for stat to look at, so opening one is the test.
  SDL_RWops* rw = SDL_RWFromFile(normalized.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
#else
  return CheckFile(FolderPath(normalized), name, UINT64_MAX, nullptr);
#endif
}

bool ContentFile::Size(std::string_view name, uint64_t& size, std::string* error) {
  size = 0;
  std::string normalized;
  const bool absolute = IsAbsolute(name);
  if (!absolute && !Normalize(name, normalized)) {
    if (error) *error = "cannot open \"" + std::string(name) + "\": not a name inside the game's content";
    return false;
  }
  std::shared_ptr<Archive> a = absolute ? nullptr : CurrentArchive();
  if (a) {
    auto it = a->index.find(normalized);
    if (it == a->index.end()) {
      if (error) *error = "cannot open " + Describe(name) + ": no such entry";
      return false;
    }
    // Taken from the archive's entry list, so nothing is unpacked.
    size = a->zip->entries()[static_cast<size_t>(it->second)].size;
    return true;
  }
#if defined(__ANDROID__)
  if (!absolute) {
    std::unique_ptr<ContentFile> f = Open(name, error, UINT64_MAX);
    if (!f) return false;
    // A negative size, SDL's answer for "unknown", becomes 0 and not a huge unsigned number.
    size = static_cast<uint64_t>(std::max<int64_t>(0, f->size()));
    return true;
  }
#endif
  const std::string path = absolute ? std::string(name) : FolderPath(normalized);
  if (!CheckFile(path, name, UINT64_MAX, error)) return false;
  struct stat st {};
  // CheckFile passes back only yes or no, so the size needs a second stat; the file may vanish
  // between the two, hence its own error path.
  if (::stat(path.c_str(), &st) != 0) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

std::string ContentFile::Describe(std::string_view name) {
  if (IsAbsolute(name)) return std::string(name);
  std::string normalized;
  // A refused name is shown as given, so error messages can still name what was asked for.
  if (!Normalize(name, normalized)) normalized = std::string(name);
  // For example "game.zip!/assets/scenes/a.json". Takes the archive lock through CurrentArchive,
  // so it must not be called with that lock held.
  if (std::shared_ptr<Archive> a = CurrentArchive()) return a->path + "!/" + a->prefix + normalized;
#if defined(__ANDROID__)
  return "APK assets/" + normalized;
#else
  return FolderPath(normalized);
#endif
}

// The new archive is built completely before it is published, so any failure leaves the previous
// one in use. An empty path goes back to the folder or APK.
bool ContentFile::UseArchive(const std::string& path, std::string* error) {
  if (path.empty()) {
    std::lock_guard<std::mutex> g(S().lock);
    S().archive.reset();
    return true;
  }
  auto a = std::make_shared<Archive>();
  a->path = path;
  a->zip = ZipReader::Open(path, error);
  if (!a->zip) return false;
  // One entry below "assets/" is enough to treat the whole archive as an APK; entries outside that
  // folder are then left out of the index.
  for (const ZipEntryInfo& e : a->zip->entries()) {
    if (e.name.rfind("assets/", 0) == 0) {
      a->prefix = "assets/";
      break;
    }
  }
  for (const ZipEntryInfo& e : a->zip->entries()) {
    if (e.isDirectory || e.isSymlink || e.encrypted || e.name.rfind(a->prefix, 0) != 0) continue;
    std::string normalized;
    // With the prefix, "assets/scenes/a.json" is indexed as "scenes/a.json", the same form Open
    // looks up. Entries whose names climb out or reduce to nothing are skipped.
    if (!Normalize(std::string_view(e.name).substr(a->prefix.size()), normalized)) continue;
    // emplace keeps the first entry if two normalize to the same name.
    a->index.emplace(normalized, e.index);
  }
  if (a->index.empty()) {
    if (error) *error = path + ": the archive holds no content files";
    return false;
  }
  // Only the pointer swap is locked, so other threads don't wait while the index is built.
  std::lock_guard<std::mutex> g(S().lock);
  S().archive = std::move(a);
  return true;
}

std::string ContentFile::archivePath() {
  std::shared_ptr<Archive> a = CurrentArchive();
  return a ? a->path : std::string();
}

std::string ContentFile::rootDescription() {
  if (std::shared_ptr<Archive> a = CurrentArchive()) return "the archive " + a->path;
#if defined(__ANDROID__)
  return "the APK's assets";
#else
  return "the folder " + Application::assetsPath();
#endif
}

int64_t ContentFile::size() const { return SDL_RWsize(RW(rw_)); }

int64_t ContentFile::Read(void* into, size_t count) {
  if (count == 0) return 0;
  // Read tells the end of the file from a fault by the error text, so text left by an earlier SDL
  // call would make a normal end look like a failure.
  SDL_ClearError();
  const size_t n = SDL_RWread(RW(rw_), into, 1, count);
  // SDL reports a fault only through its error text.
  if (n == 0 && SDL_GetError()[0] != '\0') return -1;
  return static_cast<int64_t>(n);
}

int64_t ContentFile::Seek(int64_t offset, int whence) {
  // whence is 0 for the start, 1 for the current position and 2 for the end; other values count as
  // the start.
  const int w = whence == 1 ? RW_SEEK_CUR : whence == 2 ? RW_SEEK_END : RW_SEEK_SET;
  return SDL_RWseek(RW(rw_), offset, w);
}

int64_t ContentFile::Tell() { return SDL_RWtell(RW(rw_)); }

}  // namespace zelv
