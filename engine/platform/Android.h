#pragma once
// What the game asks of Android, behind one interface: the launching intent, the
// importer that copies a shared document into a local file, the all-files access
// right and starting a settings screen. On desktop a stand-in answers: a file handed
// over with `zelv --view FILE` is a VIEW intent whose document is that file, and a
// settings screen is not opened but described in the log. Tests may replace the
// stand-in's answers.
#include <functional>
#include <string>

namespace zelv {

struct AndroidIntent {
  std::string action;  // "android.intent.action.MAIN", "android.intent.action.VIEW", ...
  std::string data;    // the document's URI or path; the package URI for app settings
};

class Android {
 public:
  static constexpr const char* kActionMain = "android.intent.action.MAIN";
  static constexpr const char* kActionView = "android.intent.action.VIEW";

  // The intent that launched the app.
  static AndroidIntent LaunchIntent();
  // The importer plug-in's copyUriToCache: the absolute path of a local copy of the
  // intent's document, keeping its file name; empty when it cannot.
  static std::string CopyUriToCache(const AndroidIntent& intent);
  // android.os.Environment.isExternalStorageManager().
  static bool IsExternalStorageManager();
  // Starts an activity for `intent` from the current activity; false with `error`
  // set when Android refuses.
  static bool StartActivity(const AndroidIntent& intent, std::string* error);

  struct StandIn {
    std::function<bool()> isExternalStorageManager;
    std::function<bool(const AndroidIntent&, std::string*)> startActivity;
  };
  // Replaces parts of the desktop stand-in (empty functions keep the default).
  static void SetStandIn(StandIn standIn);
};

}  // namespace zelv
