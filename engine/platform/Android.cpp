#include "engine/platform/Android.h"

#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace {
Android::StandIn g_standIn;
}

AndroidIntent Android::LaunchIntent() {
  const std::string& file = Application::launchFile();
  if (file.empty()) return {kActionMain, {}};
  return {kActionView, file};
}

std::string Android::CopyUriToCache(const AndroidIntent& intent) {
  // On desktop the document already is a local file the game may read; its own
  // name is kept, so its extension still tells its type.
  if (intent.data.empty()) return {};
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(intent.data, ec);
  if (ec || !std::filesystem::is_regular_file(p, ec)) return {};
  return p.lexically_normal().string();
}

bool Android::IsExternalStorageManager() {
  if (g_standIn.isExternalStorageManager) return g_standIn.isExternalStorageManager();
  // A desktop program has no such right to ask for; the stand-in says it lacks it
  // so that the request path shows what it would do.
  return false;
}

bool Android::StartActivity(const AndroidIntent& intent, std::string* error) {
  if (g_standIn.startActivity) return g_standIn.startActivity(intent, error);
  Debug::Log("Android would open the settings screen " + intent.action +
             (intent.data.empty() ? std::string() : " for " + intent.data) + "; this platform has none.");
  return true;
}

void Android::SetStandIn(StandIn standIn) { g_standIn = std::move(standIn); }

}  // namespace zelv
