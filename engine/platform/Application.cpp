/*
 * Answers questions about the process and the machine from one shared AppState, the environment,
 * /proc, /sys and system calls. The data and assets getters try an explicit override first, then
 * what the platform or environment says, and a built-in default last. They look at the override on
 * each call, so ParseCommandLine and the setters take effect at once. The state has no lock, so a
 * setter must not run while another thread reads the same value.
 */
#include "engine/platform/Application.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL_locale.h>
#include <SDL_stdinc.h>
#if defined(__ANDROID__)
#include <SDL_system.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace zelv {

namespace {

// An empty dataPath or assetsPath means "not overridden", so an empty string can never itself be
// chosen as a folder.
struct AppState {
  std::string dataPath;
  std::string assetsPath;
  bool quit = false;
  int exitCode = 0;
  std::vector<std::string> urls;
  bool openUrls = true;
  std::string launchFile;
  std::string gpuName = "null";
  std::string gpuVersion;
};

// Built on first use, so it is ready even for a call made while other static objects are still
// being constructed.
AppState& S() {
  static AppState s;
  return s;
}

// An unset variable and an empty one look the same to callers; both lead to the next fallback.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeDir() {
  std::string home = Env("HOME");
  return home.empty() ? std::string("/tmp") : home;
}

// A missing or unreadable file gives an empty string, which callers treat as "not known". Trailing
// blanks are cut so that joined names don't get double spaces.
std::string ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

void Application::ParseCommandLine(const std::vector<std::string>& args) {
  // The bound i + 1 < size leaves out a flag that stands last without a value, and also copes with
  // an empty list. If a flag is repeated, the last one wins.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--data-dir") SetPersistentDataPath(args[i + 1]);
    if (args[i] == "--assets-dir") SetAssetsPath(args[i + 1]);
  }
}

std::string Application::persistentDataPath() {
  if (!S().dataPath.empty()) return S().dataPath;
#if defined(__ANDROID__)
  // The app's folder on the shared storage (/storage/emulated/0/Android/data/<package>/files):
  // four levels below the storage's root, whose "Download" folder takes the log's export;
  // the internal storage if no shared storage is mounted.
  if (const char* external = SDL_AndroidGetExternalStoragePath()) return external;
  if (const char* internal = SDL_AndroidGetInternalStoragePath()) return internal;
#endif
  // Reached on Android only when SDL names neither storage folder.
  std::string env = Env("ZELV_DATA_DIR");
  if (!env.empty()) return env;
  std::string xdg = Env("XDG_DATA_HOME");
  if (xdg.empty()) xdg = HomeDir() + "/.local/share";
  return xdg + "/Zelv";
}

void Application::SetPersistentDataPath(const std::string& path) {
  // Made absolute now, so a later change of working directory doesn't move the folder. "save/" set
  // from /home/u becomes "/home/u/save/" and then loses its slash below; a lone "/" is kept. An
  // empty path removes the override.
  S().dataPath = path.empty() ? path : std::filesystem::absolute(path).lexically_normal().string();
  while (S().dataPath.size() > 1 && S().dataPath.back() == '/') S().dataPath.pop_back();
}

bool Application::PreparePersistentDataPath(std::string* error) {
  const std::string folder = persistentDataPath();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string reason;
  if (ec) {
    reason = ec.message();
  } else {
    // create_directories reports no error for an existing folder that is read-only, so only
    // creating a file proves it can be written. The process id keeps two running copies from using
    // the same probe.
    const std::string probe = folder + "/.write-check-" + std::to_string(::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      // errno is read straight after the failed open, before another call can change it.
      reason = std::strerror(errno);
    } else {
      ::close(fd);
      ::unlink(probe.c_str());
    }
  }
  if (reason.empty()) return true;
  if (error) *error = "the data folder " + folder + " cannot be written (" + reason + ")";
  return false;
}

std::string Application::assetsPath() {
  if (!S().assetsPath.empty()) return S().assetsPath;
  std::string env = Env("ZELV_ASSETS_DIR");
  if (!env.empty()) return env;
  // Next to the executable first (an installed game), then the source tree. Looked
  // up once: every content file read asks for the folder.
  static const std::string fallback = [] {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The "scenes" subfolder must exist too, so an unrelated "assets" folder beside the executable
    // isn't picked. On any error the built-in folder is used.
    if (!ec) {
      auto beside = exe.parent_path() / "assets";
      if (std::filesystem::is_directory(beside / "scenes", ec)) return beside.string();
    }
    return std::string(ZELV_DEFAULT_ASSETS_DIR);
  }();
  return fallback;
}

void Application::SetAssetsPath(const std::string& path) { S().assetsPath = path; }

std::string Application::streamingAssetsPath() { return "StreamingAssets"; }

std::string Application::version() { return ZELV_VERSION; }
std::string Application::identifier() { return "com.zelv.game"; }
std::string Application::productName() { return "Zelv"; }
#if defined(__ANDROID__)
std::string Application::platformName() { return "Android"; }
bool Application::isMobilePlatform() { return true; }
#else
std::string Application::platformName() { return "Linux"; }
bool Application::isMobilePlatform() { return false; }
#endif

std::string Application::downloadsPath() {
  // xdg-user-dirs keeps the user's choice in user-dirs.dirs; fall back to ~/Downloads.
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = HomeDir() + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOWNLOAD_DIR=\"";
    // Only a line that starts with the key matches, so lines commented out with # are passed over.
    if (line.rfind(key, 0) == 0 && line.size() > key.size()) {
      std::string v = line.substr(key.size());
      if (!v.empty() && v.back() == '"') v.pop_back();
      // The file stores paths relative to the home as $HOME/...: `XDG_DOWNLOAD_DIR="$HOME/Files"`
      // gives `$HOME/Files` once the quote is gone, and substr(5) leaves "/Files" to append to the
      // home folder.
      if (v.rfind("$HOME", 0) == 0) v = HomeDir() + v.substr(5);
      if (!v.empty()) return v;
    }
  }
  return HomeDir() + "/Downloads";
}

// Only records the request; the process goes on until its loop sees quitRequested(). A later call
// replaces the exit code.
void Application::Quit(int code) {
  S().quit = true;
  S().exitCode = code;
}
bool Application::quitRequested() { return S().quit; }
int Application::exitCode() { return S().exitCode; }
void Application::ResetQuit() {
  S().quit = false;
  S().exitCode = 0;
}

void Application::OpenURL(const std::string& url) {
  // Recorded before the switch is checked, so openedUrls() lists addresses even while opening is
  // disabled.
  S().urls.push_back(url);
  if (!S().openUrls) return;
  // Run xdg-open directly (no shell), so the address cannot change the command.
  pid_t pid;
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  // A nonzero result means no child was started, so there is nothing to wait for and the address
  // is dropped silently.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0) {
    // Reap it off the main thread so the frame never waits for the desktop.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  }
}

// Refers to the live list: a later OpenURL may move its elements, so don't hold iterators across
// one.
const std::vector<std::string>& Application::openedUrls() { return S().urls; }
void Application::SetOpenUrlEnabled(bool on) { S().openUrls = on; }

const std::string& Application::launchFile() { return S().launchFile; }
void Application::SetLaunchFile(const std::string& path) { S().launchFile = path; }

std::string SystemInfo::deviceModel() {
  std::string vendor = ReadFirstLine("/sys/class/dmi/id/sys_vendor");
  std::string product = ReadFirstLine("/sys/class/dmi/id/product_name");
  // Joins the two with a space only if both are known; with one missing, the other stands alone
  // without a stray blank.
  std::string model = vendor.empty() ? product : (product.empty() ? vendor : vendor + " " + product);
  if (model.empty()) {
    utsname u{};
    if (uname(&u) == 0) model = std::string(u.sysname) + " " + u.machine;
  }
  return model.empty() ? std::string("PC") : model;
}

std::string SystemInfo::processorType() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) {
      // The line reads "model name : X", so colon + 2 skips the colon and the blank after it.
      // Kernels that print no such line fall through to the machine name.
      auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  utsname u{};
  return uname(&u) == 0 ? std::string(u.machine) : std::string("unknown");
}

std::string SystemInfo::graphicsDeviceName() { return S().gpuName; }
void SystemInfo::SetGraphicsDeviceName(const std::string& name) { S().gpuName = name; }
std::string SystemInfo::graphicsDeviceVersion() { return S().gpuVersion; }
void SystemInfo::SetGraphicsDeviceVersion(const std::string& version) { S().gpuVersion = version; }

std::string SystemInfo::processorArchitecture() {
  utsname u{};
  return uname(&u) == 0 ? std::string(u.machine) : std::string("unknown");
}

std::string SystemInfo::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

namespace {
// A separate flag is needed because each enum value is a valid answer, which leaves none to mean
// "not pinned".
bool reachabilityPinned = false;
NetworkReachability pinnedReachability = NetworkReachability::NotReachable;
}  // namespace

NetworkReachability Application::internetReachability() {
  if (reachabilityPinned) return pinnedReachability;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    // An interface may be listed without an address, hence the null test. IFF_UP alone means only
    // that it was enabled; IFF_RUNNING adds that it is operational. The loop stops at the first
    // match.
    up = a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Application::SetReachabilityOverride(const NetworkReachability* value) {
  reachabilityPinned = value != nullptr;
  // The value is copied, so the caller's pointer need not outlive the call.
  if (value) pinnedReachability = *value;
}

std::vector<std::string> SystemInfo::preferredLocales() {
  std::vector<std::string> out;
  SDL_Locale* list = SDL_GetPreferredLocales();
  if (!list) return out;
  // SDL ends the array with an entry whose language is null. The strings belong to the list, so
  // they are copied before SDL_free releases it.
  for (const SDL_Locale* l = list; l->language; ++l) {
    std::string name = l->language;
    if (l->country && *l->country) name += std::string("_") + l->country;
    out.push_back(std::move(name));
  }
  SDL_free(list);
  return out;
}

}  // namespace zelv
