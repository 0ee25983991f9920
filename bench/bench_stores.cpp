// The settings and statistics stores: a read must stay an in-memory lookup
// (components read settings every frame), a write rewrites the whole file
// crash-safely (temporary file, flush, rename, folder flush).
//
// A write puts the new file in place at once and leaves the disk's flush to a
// background writer; BM_AtomicFile_Write is the same write flushed on the spot,
// as the stores did before.
//
// The stores work in a private folder below $ZELV_BENCH_DIR, else the system's
// temporary folder; point ZELV_BENCH_DIR at the disk that matters, since the
// cost of a write is mostly the disk's flush.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/formats/AtomicFile.h"
#include "engine/formats/Crypto.h"
#include "engine/formats/Culture.h"
#include "engine/formats/TextEncoding.h"
#include "engine/formats/Xml.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StatisticSystem.h"

namespace {

using namespace zelv;

constexpr int kKeys = 40;

std::filesystem::path BenchFolder() {
  const char* base = std::getenv("ZELV_BENCH_DIR");
  std::filesystem::path root = base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  return root / ("zelv-bench-stores-" + std::to_string(getpid()));
}

// A store of 40 keys like a played-in settings file: whole numbers, volumes, flags, texts.
template <typename Store>
void Fill() {
  std::filesystem::remove_all(Application::persistentDataPath());
  Store::ResetForTests();
  for (int i = 0; i < kKeys - 1; ++i) {
    switch (i % 3) {
      case 0: Store::SetInt("Key_" + std::to_string(i), i * 37); break;
      case 1: Store::SetFloat("Volume_" + std::to_string(i), 0.75f); break;
      default: Store::SetString("Text_" + std::to_string(i), "Russian"); break;
    }
  }
  Store::SetFloat("Volume_Horn", 0.5f);
}

template <typename Store>
void GetFloat(benchmark::State& state) {
  Fill<Store>();
  // Remove the file: a read that touched it would bring it back or fail.
  const std::string path = Store::FilePath();
  std::filesystem::remove(path);
  for (auto _ : state) benchmark::DoNotOptimize(Store::GetFloat("Volume_Horn", 0.0f));
  if (std::filesystem::exists(path)) state.SkipWithError("GetFloat wrote the file");
  if (Store::GetFloat("Volume_Horn", 0.0f) != 0.5f) state.SkipWithError("wrong value");
}

template <typename Store>
void SetFloat(benchmark::State& state) {
  Fill<Store>();
  float v = 0.0f;
  for (auto _ : state) {
    v = v >= 1.0f ? 0.0f : v + 0.01f;  // like a volume slider being dragged
    Store::SetFloat("Volume_Horn", v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(Store::FilePath())));
}

// The file's content alone, without the disk: how much of a write is ours.
std::vector<std::pair<std::string, std::string>> FortyEntries() {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < kKeys; ++i) entries.emplace_back("Volume_" + std::to_string(i), "0.75");
  return entries;
}

void BM_SettingsDocument_40Keys(benchmark::State& state) {
  const auto entries = FortyEntries();
  for (auto _ : state)
    benchmark::DoNotOptimize(Xml::WriteValueElements("Settings", entries, XmlOutput::Utf16LeWithByteOrderMark));
}

void BM_StatisticsDocument_40Keys(benchmark::State& state) {
  const auto entries = FortyEntries();
  const std::string key(24, 'k'), iv(16, 'v');
  for (auto _ : state) {
    std::string xml = Xml::WriteValueElements("Statistics", entries, XmlOutput::Utf8);
    benchmark::DoNotOptimize(
        TextEncoding::Utf8ToUtf16Le(Crypto::Base64Encode(Crypto::AesCbcEncrypt(xml, key, iv)), true));
  }
}

BENCHMARK(BM_SettingsDocument_40Keys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatisticsDocument_40Keys)->Unit(benchmark::kMicrosecond);

void BM_FilePrefs_GetFloat_40Keys(benchmark::State& s) { GetFloat<FilePrefs>(s); }
void BM_FilePrefs_SetFloat_40Keys(benchmark::State& s) { SetFloat<FilePrefs>(s); }
void BM_StatisticSystem_GetFloat_40Keys(benchmark::State& s) { GetFloat<StatisticSystem>(s); }
void BM_StatisticSystem_SetFloat_40Keys(benchmark::State& s) { SetFloat<StatisticSystem>(s); }

// A settings file's size (40 keys in UTF-16), replaced over and over.
template <bool kFlushNow>
void ReplaceFile(benchmark::State& state) {
  std::filesystem::create_directories(Application::persistentDataPath());
  const std::string path = Application::persistentDataPath() + "/replaced.xml";
  std::string bytes(2400, 'x');
  int i = 0;
  for (auto _ : state) {
    bytes[0] = static_cast<char>('a' + (++i % 26));
    const bool ok = kFlushNow ? AtomicFile::Write(path, bytes) : AtomicFile::Replace(path, bytes);
    if (!ok) state.SkipWithError("write failed");
  }
  AtomicFile::FlushPendingReplacements();
}
void BM_AtomicFile_Write(benchmark::State& s) { ReplaceFile<true>(s); }
void BM_AtomicFile_Replace(benchmark::State& s) { ReplaceFile<false>(s); }
BENCHMARK(BM_AtomicFile_Write)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtomicFile_Replace)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FilePrefs_GetFloat_40Keys);
BENCHMARK(BM_FilePrefs_SetFloat_40Keys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatisticSystem_GetFloat_40Keys);
BENCHMARK(BM_StatisticSystem_SetFloat_40Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = BenchFolder();
  Application::SetPersistentDataPath((folder / "data").string());
  Culture::SetCurrent(Culture::Invariant());
  Debug::SetStderrLevel(LogType::Warning);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  AtomicFile::FlushPendingReplacements();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
