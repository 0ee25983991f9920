#pragma once
// Reading ZIP archives (libzip): the entry list with what each entry claims to be,
// and an entry's content streamed to a sink with a byte cap. It writes nothing to
// disk itself, so callers decide where (and whether) an entry may land.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelv {

struct ZipEntryInfo {
  int index = 0;
  std::string name;              // the path as stored (UTF-8), '/' separated
  uint64_t size = 0;             // unpacked size as the archive declares it
  uint64_t compressedSize = 0;   // packed size
  bool isDirectory = false;      // the name ends with '/'
  bool isSymlink = false;        // a Unix symbolic link entry
  bool encrypted = false;
};

class ZipReader {
 public:
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Null with `error` set when the file is not a readable ZIP archive;
  // `duplicateNames` tells apart the archive that holds two entries of one name
  // (libzip refuses those as a whole).
  static std::unique_ptr<ZipReader> Open(const std::string& path, std::string* error = nullptr,
                                         bool* duplicateNames = nullptr);
  // The same over bytes in memory (kept by the caller while the reader lives).
  static std::unique_ptr<ZipReader> OpenMemory(std::string_view bytes, std::string* error = nullptr,
                                               bool* duplicateNames = nullptr);

  const std::vector<ZipEntryInfo>& entries() const { return entries_; }

  // Streams entry `index` to `sink` in chunks. Fails (false, `error` set) when the
  // content cannot be read, its checksum is wrong, it is longer than its declared
  // size or than `maxBytes`, or the sink returns false.
  using Sink = std::function<bool(const char* bytes, size_t count)>;
  bool ReadEntry(int index, const Sink& sink, uint64_t maxBytes, std::string* error = nullptr) const;

 private:
  ZipReader() = default;
  bool Load(std::string* error);
  void* archive_ = nullptr;  // zip_t*
  std::vector<ZipEntryInfo> entries_;
};

}  // namespace zelv
