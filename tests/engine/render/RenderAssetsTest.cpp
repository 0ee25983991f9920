// Render components and assets read from scene files.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "support/LogCapture.h"

namespace zelv {
namespace {

// The World member is created for each test before its body runs, so the objects a scene builds
// have a world to live in and GameObject::Find can look them up afterwards.
class RenderAssetsTest : public ::testing::Test {
 protected:
  // Parses the text and builds its objects. On failure it returns false and the reason goes to
  // error, if one is given; "render.json" stands for the file name.
  bool Build(const std::string& text, std::string* error = nullptr) {
    return SceneFile::Build(Json::parse(text), "render.json", error);
  }
  World world;
};

// One scene holds every component under test, so that references between objects and assets shared
// by several of them can be checked along with the plain fields.
TEST_F(RenderAssetsTest, ComponentsAndSharedAssetsComeFromTheFile) {
  // A small PNG to name by path.
  auto png = std::filesystem::path(Application::persistentDataPath()).parent_path() / "asset-test.png";
  // The folder must exist before the picture is saved; nothing happens if it is already there.
  std::filesystem::create_directories(png.parent_path());
  // The uneven size of 4 by 2 lets the width check below show that the texture really came from
  // this file.
  Texture t(4, 2);
  ASSERT_TRUE(t.SavePNG(png.string()));
  // The raw string is closed and reopened around the picture's path. Mirror and Screen name the
  // same render texture with the same size. A and B give the same mesh and material word for word
  // and differ only in shadowCastingMode, which belongs to the renderer, so it must not keep them
  // from sharing.
  const std::string text = R"({"objects": [
    {"name": "Sun", "rotation": [50, 0, 0], "components": [{"component": "Light", "shadows": "Soft", "intensity": 0.8}]},
    {"name": "Look", "components": [{"component": "SceneRenderSettings", "ambientLight": [0.1, 0.2, 0.3, 1],
      "sun": "Sun", "fog": true, "fogMode": "Linear"}]},
    {"name": "Mirror", "components": [{"component": "Camera", "fieldOfView": 40, "clearFlags": "SolidColor",
      "targetTexture": {"renderTexture": "AssetTestMirror", "width": 64, "height": 32}}]},
    {"name": "Screen", "components": [{"component": "MeshRenderer", "mesh": {"quad": [2, 1]},
      "material": {"shader": "Unlit/Texture", "mainTexture": {"renderTexture": "AssetTestMirror", "width": 64, "height": 32}}}]},
    {"name": "A", "components": [{"component": "MeshRenderer", "mesh": {"box": [1, 2, 3]},
      "material": {"color": [1, 0, 0, 1], "mainTexture": {"file": ")" + png.string() + R"(", "filter": "Point"},
                   "floats": {"_Glossiness": 0.25}, "keywords": ["_EMISSION"]}, "shadowCastingMode": "ShadowsOnly"}]},
    {"name": "B", "components": [{"component": "MeshRenderer", "mesh": {"box": [1, 2, 3]},
      "material": {"color": [1, 0, 0, 1], "mainTexture": {"file": ")" + png.string() + R"(", "filter": "Point"},
                   "floats": {"_Glossiness": 0.25}, "keywords": ["_EMISSION"]}}]},
    {"name": "Wire", "components": [{"component": "LineRenderer", "positions": [[0, 5, 0], [0, 5, 20]],
      "startWidth": 0.1, "endWidth": 0.1}]},
    {"name": "Snow", "components": [{"component": "ParticleSystem", "startSpeed": [1, 2], "startLifetime": 7,
      "simulationSpace": "World", "playOnAwake": false}]}
  ]})";
  std::string error;
  // Stops the test here on failure, because the lookups below use the found objects without
  // checking them.
  ASSERT_TRUE(Build(text, &error)) << error;
  auto* mirror = GameObject::Find("Mirror")->GetComponent<Camera>();
  auto* screen = GameObject::Find("Screen")->GetComponent<MeshRenderer>();
  EXPECT_FLOAT_EQ(mirror->fieldOfView, 40);
  EXPECT_EQ(mirror->clearFlags, CameraClearFlags::SolidColor);
  ASSERT_NE(mirror->targetTexture, nullptr);
  EXPECT_EQ(mirror->targetTexture->width(), 64);
  // The camera draws into the very texture the screen shows.
  EXPECT_EQ(screen->sharedMaterial->mainTexture().get(), mirror->targetTexture.get());

  auto* a = GameObject::Find("A")->GetComponent<MeshRenderer>();
  auto* b = GameObject::Find("B")->GetComponent<MeshRenderer>();
  // Pointers are compared, not contents: equal descriptions in the file must lead to one shared
  // object, for the material here and for the mesh in the next check.
  EXPECT_EQ(a->sharedMaterial, b->sharedMaterial);  // one material, so one draw
  EXPECT_EQ(a->mesh, b->mesh);
  EXPECT_EQ(a->mesh->bounds().size(), Vector3(1, 2, 3));
  EXPECT_EQ(a->sharedMaterial->color(), Color::red());
  EXPECT_FLOAT_EQ(a->sharedMaterial->GetFloat("_Glossiness"), 0.25f);
  EXPECT_TRUE(a->sharedMaterial->IsKeywordEnabled("_EMISSION"));
  // A width of 4 is that of the PNG written above.
  EXPECT_EQ(a->sharedMaterial->mainTexture()->width(), 4);
  EXPECT_EQ(a->sharedMaterial->mainTexture()->filterMode, FilterMode::Point);
  EXPECT_EQ(a->shadowCastingMode, ShadowCastingMode::ShadowsOnly);

  auto* sun = GameObject::Find("Sun")->GetComponent<Light>();
  EXPECT_EQ(sun->shadows, LightShadows::Soft);
  // The scene names the sun by its object, and the setting resolves to the Light component on that
  // object.
  EXPECT_EQ(RenderSettings::sun(), sun);
  EXPECT_EQ(RenderSettings::ambientLight(), Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_TRUE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);

  EXPECT_EQ(GameObject::Find("Wire")->GetComponent<LineRenderer>()->positionCount(), 2);
  auto* snow = GameObject::Find("Snow")->GetComponent<ParticleSystem>();
  // Two numbers in the file are the two ends of a range, here 1 to 2; startLifetime is given as
  // the single number 7 and read back through max.
  EXPECT_FLOAT_EQ(snow->startSpeed.min, 1);
  EXPECT_FLOAT_EQ(snow->startSpeed.max, 2);
  EXPECT_FLOAT_EQ(snow->startLifetime.max, 7);
  // playOnAwake is false in the file, so loading alone must not start it.
  EXPECT_FALSE(snow->isPlaying());
}

// Each case holds one mistake. The scene must fail to build, and its message must contain both the
// expected fragment and the name of the object at fault.
TEST_F(RenderAssetsTest, MistakesAreLoadErrorsNamingTheField) {
  // The component is JSON text and expected is a part of the message, so the rest of the wording
  // may change freely.
  struct Case {
    const char* component;
    const char* expected;
  };
  // The cases cover unknown names and keys, wrong element counts and types, files that cannot be
  // read, and sizes out of range. Limits are tried from both sides: grid cells of 0 and 30000,
  // cylinder segments of -4 and 100000000. The 1e30 is a number far too large for an integer, and
  // it must still end in an error naming the field.
  const Case cases[] = {
      {R"({"component": "MeshRenderer", "material": {"shader": "Fancy/Glow"}})", "unknown shader \"Fancy/Glow\""},
      {R"({"component": "MeshRenderer", "material": {"colour": [1, 0, 0]}})", "unknown key \"colour\""},
      {R"({"component": "MeshRenderer", "mesh": {"cone": {}}})", "unknown mesh kind \"cone\""},
      {R"({"component": "MeshRenderer", "mesh": {"box": [1, 2]}})", "mesh.box"},
      {R"({"component": "MeshRenderer", "material": {"mainTexture": "textures/NoSuchFile.png"}})", "could not be read"},
      {R"({"component": "MeshRenderer", "material": "materials/NoSuchMaterial.json"})", "cannot be opened"},
      {R"({"component": "Camera", "clearFlags": "Sky"})", "unknown value \"Sky\""},
      {R"({"component": "Camera", "targetTexture": {"renderTexture": "X", "width": 0, "height": 10}})", "1 to 8192"},
      {R"({"component": "ParticleSystem", "startSize": "big"})", "startSize"},
      // Procedural sizes are capped before anything is built: 30000 x 30000 cells
      // would otherwise end in an out-of-memory failure naming nothing.
      {R"({"component": "MeshRenderer", "mesh": {"grid": {"cells": [30000, 30000]}}})",
       "field \"MeshRenderer.mesh.grid.cells\": 30000 x 30000 cells; at most 1024 on each side"},
      {R"({"component": "MeshRenderer", "mesh": {"grid": {"cells": [1e30, 1]}}})", "mesh.grid.cells"},
      {R"({"component": "MeshRenderer", "mesh": {"grid": {"cells": [0, 4]}}})", "mesh.grid.cells"},
      {R"({"component": "MeshRenderer", "mesh": {"cylinder": {"segments": 100000000}}})",
       "mesh.cylinder.segments\": 100000000 segments; 3 to 1024"},
      {R"({"component": "MeshRenderer", "mesh": {"cylinder": {"segments": -4}}})", "mesh.cylinder.segments"},
      {R"({"component": "MeshRenderer", "mesh": {"sphere": {"segments": 5000}}})", "mesh.sphere.segments"},
      {R"({"component": "MeshRenderer", "mesh": {"sphere": {"rings": 1}}})", "mesh.sphere.rings"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message from an earlier one cannot satisfy the checks.
    std::string error;
    zelv::testing::LogCapture quiet;
    // Wraps the component in a scene with a single object called Thing.
    EXPECT_FALSE(Build(std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}", &error))
        << c.component;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("Thing"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace zelv
