#pragma once
// The sample and showcase content, kept with the tests rather than shipped: three
// small components (a mover, a spinner, a zone counter) and two scenes in
// tests/samples/scenes (Sample.json, hand-written; Showcase.json, written by
// scripts/make-showcase.py). Their textures and the showcase canvas template are in
// the assets folder, where the scenes find them.
#include <string>

namespace zelv::samples {

// The sample component types, for scene files.
void RegisterSampleTypes();

// The absolute path of a scene of tests/samples/scenes ("Sample", "Showcase").
std::string ScenePath(const std::string& name);

// Adds the scene to the build list and loads it in the current world; false (the
// load error logged) when it does not load.
bool OpenScene(const std::string& name);

}  // namespace zelv::samples
