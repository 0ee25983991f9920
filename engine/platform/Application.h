#pragma once
// Process facts and folders: the persistent data folder, the read-only assets,
// version, package name, device model, quitting and opening addresses.
#include <string>
#include <vector>

namespace zelv {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
 public:
  // Reads --data-dir DIR and --assets-dir DIR from the command line (other
  // arguments are left for the caller).
  static void ParseCommandLine(const std::vector<std::string>& args);

  // On desktop: $ZELV_DATA_DIR, else $XDG_DATA_HOME/Zelv, else ~/.local/share/Zelv.
  // Overridden by --data-dir or SetPersistentDataPath. Not created here.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);
  // Creates the persistent data folder if missing and checks that a file can be
  // written in it. False, with `error` naming the folder and the reason, if not.
  static bool PreparePersistentDataPath(std::string* error = nullptr);

  // The game's content folder on desktop (scenes, templates, textures); $ZELV_ASSETS_DIR
  // overrides it. Content is read through ContentFile, which also reads an archive or,
  // on Android, the APK: nothing else opens files in this folder.
  static std::string assetsPath();
  static void SetAssetsPath(const std::string& path);
  // The read-only streaming content such as the language files, as a content name
  // ("StreamingAssets"): a web request or ContentFile reads names below it wherever
  // the content is (ContentFile::Describe gives the full place).
  static std::string streamingAssetsPath();

  static std::string version();
  static std::string identifier();     // the package name
  static std::string productName();
  static std::string platformName();   // "Linux", later "Android"
  static bool isMobilePlatform();

  // The user's download folder (XDG), for exports on desktop.
  static std::string downloadsPath();

  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();
  static void ResetQuit();

  // Hands an address to the desktop (xdg-open without a shell). Tests can watch calls.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();
  static void SetOpenUrlEnabled(bool on);  // off in tests and headless runs

  // Whether the device has a network: on desktop, a network interface other than
  // loopback that is up. Tests may pin the answer.
  static NetworkReachability internetReachability();
  static void SetReachabilityOverride(const NetworkReachability* value);  // null: ask the system

  // The file another program handed to the game at start (zelv --view FILE).
  static const std::string& launchFile();
  static void SetLaunchFile(const std::string& path);
};

class SystemInfo {
 public:
  static std::string deviceModel();
  static std::string processorType();
  // The machine's architecture as the kernel names it ("x86_64", "aarch64", "armv7l").
  static std::string processorArchitecture();
  static std::string graphicsDeviceName();
  static void SetGraphicsDeviceName(const std::string& name);
  // The graphics interface and its version ("OpenGL ES 3.2 ...", "OpenGL 4.5 ..."); empty without a device.
  static std::string graphicsDeviceVersion();
  static void SetGraphicsDeviceVersion(const std::string& version);
  static std::string operatingSystem();
  // The player's languages, most preferred first, as SDL reports them ("ru_RU", "de"):
  // on Android the device's language list, on desktop LANG and LANGUAGE (or the hint
  // SDL_PREFERRED_LOCALES). Empty when the platform says nothing. Asked anew each call.
  static std::vector<std::string> preferredLocales();
};

}  // namespace zelv
