#pragma once
// Runs the zelv program as a player or a script would, and collects what it
// says and how it ends. The program's path comes from the build.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Application.h"

extern char** environ;

namespace zelv::testing {

struct ProgramResult {
  int exitCode = -1;  // -1: it did not end by itself (a signal)
  std::string out, err;
};

inline std::string ReadWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// `args` after the program name; `env` entries ("NAME=value") are added to the
// test's own environment. Without a --data-dir the program keeps its files in
// the test's own data folder, never the player's.
inline ProgramResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  static int counter = 0;
  const auto base = std::filesystem::temp_directory_path() /
                    ("zelv-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  const std::string outPath = base.string() + ".out", errPath = base.string() + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {ZELV_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Later entries win; a name appears once (getenv takes the first).
  std::vector<std::string> envs;
  auto put = [&envs](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(envs, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    envs.push_back(entry);
  };
  for (char** e = environ; *e; ++e) put(*e);
  put("ZELV_DATA_DIR=" + Application::persistentDataPath() + "/program");
  for (const auto& e : env) put(e);
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  ProgramResult r;
  pid_t pid = 0;
  if (posix_spawn(&pid, ZELV_PROGRAM, &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = ReadWhole(outPath);
  r.err = ReadWhole(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return r;
}

}  // namespace zelv::testing
