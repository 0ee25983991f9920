#include "game/menu/OpenLink.h"

#include "engine/platform/Application.h"

namespace zelv {

ZELV_REGISTER_COMPONENT(OpenLink)

void OpenLink::OpenURL(const std::string& url) { Application::OpenURL(url); }

}  // namespace zelv
