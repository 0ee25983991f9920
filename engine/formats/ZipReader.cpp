/*
 * Opens a ZIP archive from a path or from memory, lists its entries once, then streams the content
 * of single entries on request. Both open functions hand the libzip handle to a new reader and
 * call Load, so a reader that reaches the caller has a full entry list. ReadEntry relies on that
 * list: positions in it equal libzip's own indexes, and the sizes recorded there bound what may be
 * unpacked. The destructor closes the handle.
 */
#include "engine/formats/ZipReader.h"

#include <sys/stat.h>
#include <zip.h>

namespace zelv {

namespace {

zip_t* Z(void* p) { return static_cast<zip_t*>(p); }

// For places that have only a numeric code. The text belongs to the error struct, so it is copied
// before zip_error_fini releases it.
std::string ErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

}  // namespace

ZipReader::~ZipReader() {
  // Discarding closes the archive without any attempt to write it back.
  if (archive_) zip_discard(Z(archive_));
}

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, std::string* error, bool* duplicateNames) {
  int code = 0;
  // ZIP_CHECKCONS: a central directory that disagrees with the local headers is
  // refused rather than read two different ways.
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!z) {
    if (error) *error = path + ": " + ErrorText(code);
    if (duplicateNames) *duplicateNames = code == ZIP_ER_EXISTS;
    return nullptr;
  }
  // The reader owns the handle before Load runs, so a failed Load closes it through the
  // destructor.
  std::unique_ptr<ZipReader> r(new ZipReader());
  r->archive_ = z;
  if (!r->Load(error)) return nullptr;
  return r;
}

std::unique_ptr<ZipReader> ZipReader::OpenMemory(std::string_view bytes, std::string* error, bool* duplicateNames) {
  zip_error_t e;
  zip_error_init(&e);
  // The 0 tells libzip not to free the buffer, which stays the caller's.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &e);
  if (!src) {
    if (error) *error = zip_error_strerror(&e);
    zip_error_fini(&e);
    return nullptr;
  }
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e);
  if (!z) {
    if (error) *error = zip_error_strerror(&e);
    if (duplicateNames) *duplicateNames = zip_error_code_zip(&e) == ZIP_ER_EXISTS;
    zip_error_fini(&e);
    // A failed open leaves the source with us; after a successful one the archive owns it.
    zip_source_free(src);
    return nullptr;
  }
  zip_error_fini(&e);
  std::unique_ptr<ZipReader> r(new ZipReader());
  r->archive_ = z;
  if (!r->Load(error)) return nullptr;
  return r;
}

bool ZipReader::Load(std::string* error) {
  zip_int64_t n = zip_get_num_entries(Z(archive_), 0);
  if (n < 0) {
    if (error) *error = zip_strerror(Z(archive_));
    return false;
  }
  entries_.reserve(static_cast<size_t>(n));
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(Z(archive_), static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      if (error) *error = zip_strerror(Z(archive_));
      return false;
    }
    ZipEntryInfo info;
    info.index = static_cast<int>(i);
    // libzip marks which fields it filled in, so an unmarked one falls back to an empty name or
    // zero.
    info.name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
    info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    info.isDirectory = !info.name.empty() && info.name.back() == '/';
    info.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(Z(archive_), static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
      // Unix archivers keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, a
      // symbolic link.
      mode_t mode = static_cast<mode_t>(attributes >> 16);
      info.isSymlink = S_ISLNK(mode);
    }
    entries_.push_back(std::move(info));
  }
  return true;
}

bool ZipReader::ReadEntry(int index, const Sink& sink, uint64_t maxBytes, std::string* error) const {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) {
    if (error) *error = "no such entry";
    return false;
  }
  const ZipEntryInfo& info = entries_[static_cast<size_t>(index)];
  zip_file_t* f = zip_fopen_index(Z(archive_), static_cast<zip_uint64_t>(index), 0);
  if (!f) {
    if (error) *error = zip_strerror(Z(archive_));
    return false;
  }
  char buffer[64 * 1024];
  uint64_t total = 0;
  bool ok = true;
  while (true) {
    zip_int64_t got = zip_fread(f, buffer, sizeof buffer);
    if (got < 0) {
      if (error) *error = zip_file_strerror(f);
      ok = false;
      break;
    }
    if (got == 0) break;
    total += static_cast<uint64_t>(got);
    // Checked before the sink sees the chunk, so excess bytes are never delivered. With a declared
    // size of 100000, chunks of 65536 and 34464 pass and one more byte fails.
    if (total > maxBytes || total > info.size) {
      if (error) *error = "the content is longer than declared";
      ok = false;
      break;
    }
    if (!sink(buffer, static_cast<size_t>(got))) {
      // A message the sink has already written to the same string is kept.
      if (error && error->empty()) *error = "the content could not be stored";
      ok = false;
      break;
    }
  }
  if (ok && total != info.size) {
    if (error) *error = "the content is shorter than declared";
    ok = false;
  }
  // zip_fclose reports a checksum mismatch found at the end of the data.
  int closed = zip_fclose(f);
  // An earlier failure keeps its own message.
  if (ok && closed != 0) {
    if (error) *error = ErrorText(closed);
    ok = false;
  }
  return ok;
}

}  // namespace zelv
