#pragma once
// What the loader fuzz targets share: a scratch folder of their own (the player's
// data folder of the run), a quiet engine log, and a way to report a broken rule.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace zelv::fuzz {

inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path root = [] {
    // In memory where there is such a folder: the stores flush every file they
    // write, which on a disk would make each input cost milliseconds.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::filesystem::path p = base / ("zelv-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p / "data");
    static std::string removeAtExit = p.string();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    Application::SetPersistentDataPath((p / "data").string());
    // Messages about damaged input are the expected answer: keep them off stderr.
    Debug::SetStderrSink(false);
    Debug::SetMainThread();
    return p;
  }();
  return root;
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void WriteFile(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A rule every input must keep was broken: libFuzzer keeps the input.
[[noreturn]] inline void Fault(const char* target, const std::string& what) {
  std::fprintf(stderr, "%s fuzz: %s\n", target, what.c_str());
  std::abort();
}

}  // namespace zelv::fuzz
