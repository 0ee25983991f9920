#pragma once
// The left and right rear-view mirrors of a trolleybus: two cameras drawing into two
// textures shown by the mirror displays (`mirrors`). They run only on the player's
// car and only while the "Mirrors" setting is on; otherwise the displays are hidden
// and the cameras are off with no target, so no other car pays for them. Turning the
// setting back on during a drive brings them back.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class MirrorsTroll : public Component {
 public:
  ZELV_COMPONENT(MirrorsTroll)
  static void Reflect(TypeBuilder<MirrorsTroll>& t);
  std::shared_ptr<RenderTexture> mirrorLeft;
  std::shared_ptr<RenderTexture> mirrorRight;
  Ref<Camera> left;
  Ref<Camera> right;
  Ref<GameObject> mirrors;

  void Awake() override;
  void Update() override;

 private:
  static void Drive(Camera* cam, const std::shared_ptr<RenderTexture>& texture, bool live);
  Ref<Tram> car_;
};

}  // namespace zelv
