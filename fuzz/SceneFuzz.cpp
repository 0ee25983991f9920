// libFuzzer target: any bytes as a scene file ({"objects": [...]}) or a template
// ({"root": {...}}), read through the component registry into a world of its own,
// woken and run for one frame, then removed. Run by scripts/fuzz.sh.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "game/Game.h"

using namespace zelv;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Scratch();
  RegisterGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<Json> doc = SceneFile::ParseJson(fuzz::Bytes(data, size), "fuzz.json");
  if (!doc) return 0;
  {
    World world;
    if (doc->is_object() && doc->contains("root") && (*doc)["root"].is_object()) {
      TemplateRef t;
      t.path = "fuzz.json";
      t.data = doc;
      SceneFile::Instantiate(t);
    } else {
      SceneFile::Build(*doc, "fuzz.json");
    }
    world.RunFrame(1.0f / 60.0f);
  }
  SceneFile::ClearCaches();
  return 0;
}
