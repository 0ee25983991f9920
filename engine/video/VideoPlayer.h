#pragma once
// Plays the picture of a video clip full screen, above everything else, letterboxed
// to the clip's aspect. Decoding runs on a worker thread a few frames ahead; the
// shown frame follows real time (pausing the game does not stop a video).
//
//   auto* player = camera->gameObject()->AddComponent<VideoPlayer>();
//   player->clip = clip;
//   player->loopPointReached.AddListener([](VideoPlayer*) { ... });
//   player->Play();
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"

namespace zelv {

template <class T>
class TypeBuilder;

class VideoPlayer : public Component {
 public:
  ZELV_COMPONENT(VideoPlayer)
  static void Reflect(TypeBuilder<VideoPlayer>& t);
  VideoPlayer();
  ~VideoPlayer() override;

  std::shared_ptr<VideoClip> clip;
  bool playOnAwake = false;
  bool isLooping = false;
  int sortingOrder = 1000;  // of the screen canvas

  // The end of the clip (not raised for a looping clip, nor after Stop).
  Event<VideoPlayer*> loopPointReached;
  // The clip could not be opened or decoded; playback has stopped. Without a
  // listener the message goes to the log as a warning.
  Event<VideoPlayer*, std::string> errorReceived;

  void Play();
  void Stop();
  bool isPlaying() const;
  double time() const { return clock_; }
  // The current picture (null before the first frame).
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // The screen object while playing, for tests and screenshots.
  GameObject* screen() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Playback;
  void Fail(const std::string& message);
  void ShowScreen();
  void HideScreen();
  std::shared_ptr<Playback> playback_;
  std::shared_ptr<Texture> texture_;
  Ref<GameObject> screen_;
  double clock_ = 0;
};

}  // namespace zelv
