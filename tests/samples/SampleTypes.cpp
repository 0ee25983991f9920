/*
 * Registers the sample components and opens sample scenes by name. OpenScene does not register the
 * types itself.
 */
#include "samples/SampleScenes.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "samples/SampleMover.h"
#include "samples/SampleSpinner.h"
#include "samples/SampleZoneCounter.h"

namespace zelv::samples {

void RegisterSampleTypes() {
  ComponentRegistry::Register<SampleMover>();
  ComponentRegistry::Register<SampleSpinner>();
  ComponentRegistry::Register<SampleZoneCounter>();
}

std::string ScenePath(const std::string& name) { return std::string(ZELV_TESTS_DIR) + "/samples/scenes/" + name + ".json"; }

bool OpenScene(const std::string& name) {
  // A negative index means the name is not listed yet, so opening a scene again does not add it
  // twice.
  if (SceneManager::GetBuildIndex(name) < 0) SceneManager::AddToBuildList({name, ScenePath(name), nullptr});
  SceneManager::LoadScene(name);
  return !SceneManager::lastLoadFailed();
}

}  // namespace zelv::samples
