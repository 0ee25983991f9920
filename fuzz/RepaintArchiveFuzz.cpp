// libFuzzer target: installs arbitrary bytes as a repaint archive into a scratch
// data folder and checks what must hold for any input: nothing is written outside
// "Repaints/<model>/<name>.png", no private unpacking folder stays behind, and an
// install either reports success with every file in place or changes nothing.
// Built and run by scripts/fuzz-repaint-archive.sh.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/content/RepaintArchive.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Root() {
  static const fs::path root = [] {
    fs::path p = fs::temp_directory_path() / ("zelv-fuzz-" + std::to_string(getpid()));
    fs::remove_all(p);
    fs::create_directories(p / "data");
    return p;
  }();
  return root;
}

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "repaint archive fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path dataFolder = Root() / "data";
  fs::remove_all(dataFolder / "Repaints");
  zelv::RepaintArchiveLimits limits;
  limits.maxTotalBytes = 64ull << 20;  // keeps one run short; the rule is the same
  const zelv::RepaintArchiveResult r = zelv::RepaintArchive::InstallFromMemory(
      std::string_view(reinterpret_cast<const char*>(data), size), dataFolder.string(), limits);

  size_t files = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(Root(), ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), Root(), ec);
    const std::string s = rel.string();
    if (s == "data" || s == "data/Repaints") continue;
    auto parts = std::distance(rel.begin(), rel.end());
    if (s.rfind("data/Repaints/", 0) != 0 || parts > 4) Fault("written outside the library: " + s);
    if (it->is_symlink(ec)) Fault("a symbolic link in the library: " + s);
    if (parts == 4) {
      if (!it->is_regular_file(ec) || rel.extension() != ".png") Fault("not a PNG file: " + s);
      ++files;
    }
  }
  if (!r.ok && files != 0) Fault("a failed install left files behind");
  if (r.ok && files != r.installed.size()) Fault("the installed list does not match the library");
  if (!r.ok && r.error.empty()) Fault("a failure without a message");
  return 0;
}
