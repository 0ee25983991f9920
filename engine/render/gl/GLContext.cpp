/*
 * Tracks which context ids are alive and which one is current, purely from what the Notify
 * functions are told; it makes no GL calls.
 */
#include "engine/render/gl/GLContext.h"

#include <algorithm>
#include <vector>

namespace zelv {

namespace {

uint64_t g_lastContext = 0;
uint64_t g_currentContext = 0;
std::vector<uint64_t> g_liveContexts;

}  // namespace

uint64_t GLCurrentContext() { return g_currentContext; }

bool GLContextOwns(uint64_t context) {
  // Being current is not enough: NotifyGLContextCurrent stores whatever id it is given, even one
  // already destroyed.
  return context != 0 && context == g_currentContext &&
         std::find(g_liveContexts.begin(), g_liveContexts.end(), context) != g_liveContexts.end();
}

uint64_t NotifyGLContextCreated() {
  // Ids start at 1 and are not reused, so 0 can mean no context and an old id does not match a
  // later context.
  uint64_t id = ++g_lastContext;
  g_liveContexts.push_back(id);
  g_currentContext = id;
  return id;
}

void NotifyGLContextCurrent(uint64_t context) { g_currentContext = context; }

void NotifyGLContextDestroyed(uint64_t context) {
  g_liveContexts.erase(std::remove(g_liveContexts.begin(), g_liveContexts.end(), context), g_liveContexts.end());
  if (g_currentContext == context) g_currentContext = 0;
}

}  // namespace zelv
