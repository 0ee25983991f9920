/*
 * Passes the given address to the platform as it is; OpenURL is registered by name for buttons.
 */
#include "game/menu/OpenLink.h"

#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"

namespace zelv {

void OpenLink::Reflect(TypeBuilder<OpenLink>& t) { t.Method("OpenURL", &OpenLink::OpenURL); }

void OpenLink::OpenURL(const std::string& url) { Application::OpenURL(url); }

}  // namespace zelv
