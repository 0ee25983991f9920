// Doors and their sounds as a template would write them.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"

namespace zelv {
namespace {

// Close is Open with from and to swapped, and the default Close ends at 0 degrees, where the new
// leaf already stands. The path "Leaf" counts from the object holding the Animator, so the child's
// name must match it.
const char* kDoorScene = R"({
  "objects": [
    { "name": "Camera", "components": [ { "component": "AudioListener" } ] },
    { "name": "Door",
      "components": [
        { "component": "AudioSource", "clip": "DoorChime", "volume": 0.8, "spatialBlend": 1, "minDistance": 3 },
        { "component": "Animator", "controller": {
            "defaultState": "Close",
            "states": [
              { "name": "Open", "parameter": "Open", "duration": 1.2, "easing": "EaseOut",
                "tracks": [ { "path": "Leaf", "property": "Rotation", "from": [0, 0, 0], "to": [0, 95, 0] } ] },
              { "name": "Close", "parameter": "Close", "duration": 1.2, "easing": "EaseIn",
                "tracks": [ { "path": "Leaf", "property": "Rotation", "from": [0, 95, 0], "to": [0, 0, 0] } ] }
            ] } }
      ],
      "children": [ { "name": "Leaf" } ] }
  ]
})";

TEST(AnimSceneFileTest, ATemplateDoorSwingsAndChimes) {
  World world;
  std::string error;
  ASSERT_TRUE(SceneFile::Build(Json::parse(kDoorScene), "door.json", &error)) << error;
  GameObject* door = GameObject::Find("Door");
  ASSERT_TRUE(door);
  auto* sound = door->GetComponent<AudioSource>();
  ASSERT_TRUE(sound && sound->clip);
  EXPECT_EQ(sound->clip->name, "DoorChime");
  EXPECT_FLOAT_EQ(sound->minDistance, 3);
  world.RunFrame(0.02f);
  EXPECT_TRUE(sound->isPlaying()) << "playOnAwake with the clip in place before waking";

  auto* anim = door->GetComponent<Animator>();
  // States keep the order of the file, so index 0 is Open.
  ASSERT_EQ(anim->controller().states.size(), 2u);
  EXPECT_EQ(anim->controller().states[0].easing, AnimEasing::EaseOut);
  // Close is the state by default, not through its parameter, so there is nothing to lower first.
  anim->SetBool("Open", true);
  // 60 frames of 0.02 s make 1.2 s, exactly the duration of Open, so the leaf must have its end
  // angle.
  world.RunFrames(60, 0.02f);
  Transform* leaf = door->transform()->Find("Leaf");
  EXPECT_LT(Quat::Angle(leaf->localRotation(), Quat::Euler(0, 95, 0)), 0.01f);
}

TEST(AnimSceneFileTest, ABadTrackPropertyIsALoadErrorNamingTheField) {
  World world;
  std::string text = kDoorScene;
  // The 10 is the length of the word with both its quotes. Only the first match is replaced, so
  // Open's track turns bad while Close's stays valid.
  text.replace(text.find("\"Rotation\""), 10, "\"Spin\"");
  std::string error;
  // The error is expected here, so it is kept off stderr; the sink is back on before the message
  // is examined.
  Debug::SetStderrSink(false);
  EXPECT_FALSE(SceneFile::Build(Json::parse(text), "door.json", &error));
  Debug::SetStderrSink(true);
  EXPECT_NE(error.find("door.json"), std::string::npos) << error;
  EXPECT_NE(error.find("property"), std::string::npos) << error;
  EXPECT_NE(error.find("Spin"), std::string::npos) << error;
}

}  // namespace
}  // namespace zelv
