/*
 * Plays a clip by passing decoded frames from a worker thread to the game loop through a short
 * queue. Play opens the file on the calling thread, starts the worker and shows the screen; Update
 * advances the clock, copies the newest due frame into the texture and wakes the worker. Playing
 * means that playback_ is set: Stop, Fail and the end of the clip drop it, which joins the worker.
 * One mutex guards the queue, the two flags and the error; the decoder belongs to the worker once
 * it runs, the texture to the loop.
 */
#include "engine/video/VideoPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/loop/Time.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoDecoder.h"

namespace zelv {

namespace {

// Bounds the memory of the queue: six frames of 1920 x 1080 take about 50 MB, with one more in the
// worker's hands.
constexpr size_t kFramesAhead = 6;

}  // namespace

void VideoClip::RegisterLoader() {
  AssetLoaders::Register<VideoClip>([](const Json& v, ReadContext& ctx) {
    if (!v.is_string()) ctx.Fail("expected a video file, got " + JsonTypeName(v));
    return VideoClip::Load(v.get<std::string>());
  });
}

std::shared_ptr<VideoClip> VideoClip::Load(const std::string& path) {
  auto clip = std::make_shared<VideoClip>();
  clip->path = path;
  clip->fullPath = path;
  return clip;
}

// The decoding side: a worker that keeps a few frames ready.
struct VideoPlayer::Playback {
  struct Frame {
    std::vector<uint8_t> rgba;
    double seconds = 0;
  };
  std::unique_ptr<VideoDecoder> decoder;
  std::thread worker;
  std::mutex mutex;
  std::condition_variable wake;   // the worker: room in the queue, or stop
  std::condition_variable ready;  // the loop: a frame arrived, or the end
  std::deque<Frame> frames;
  bool stop = false;
  bool ended = false;
  std::string error;
  int width = 0, height = 0;

  void Run() {
    while (true) {
      Frame f;
      std::string err;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stop || frames.size() < kFramesAhead; });
        if (stop) return;
      }
      // Decoding happens outside the lock, so the loop can take frames meanwhile. The room found
      // above cannot vanish, because this thread alone adds to the queue.
      bool ok = decoder->Next(f.rgba, f.seconds, &err);
      {
        std::lock_guard lock(mutex);
        if (!ok) {
          ended = true;
          // Empty at a normal end of the stream, which is how Update tells that from a failure.
          error = err;
        } else {
          frames.push_back(std::move(f));
        }
      }
      ready.notify_all();
      if (!ok) return;
    }
  }
  // The flag is set under the lock, or the worker could test it, miss the notification and sleep
  // for good. The join waits out a decode in progress and must come before the members the worker
  // uses are destroyed.
  ~Playback() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
  }
};

void VideoPlayer::Reflect(TypeBuilder<VideoPlayer>& t) {
  t.Field("clip", &VideoPlayer::clip)
      .Field("playOnAwake", &VideoPlayer::playOnAwake)
      .Field("isLooping", &VideoPlayer::isLooping)
      .Field("sortingOrder", &VideoPlayer::sortingOrder)
      .Method("Play", &VideoPlayer::Play)
      .Method("Stop", &VideoPlayer::Stop);
}

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Awake() {
  if (playOnAwake) Play();
}

bool VideoPlayer::isPlaying() const { return playback_ != nullptr; }

GameObject* VideoPlayer::screen() const { return screen_.get(); }

void VideoPlayer::Play() {
  // Joins the worker of an earlier playback first, so calling Play again restarts from the
  // beginning.
  playback_.reset();
  clock_ = 0;
  if (!clip) {
    Fail("no clip to play");
    return;
  }
  std::string error;
  auto decoder = VideoDecoder::Open(clip->fullPath, &error);
  if (!decoder) {
    Fail(error);
    return;
  }
  auto p = std::make_shared<Playback>();
  p->width = decoder->width();
  p->height = decoder->height();
  p->decoder = std::move(decoder);
  // The thread gets a raw pointer on purpose: a shared one would keep the Playback alive from its
  // own thread, and dropping playback_ would no longer stop it. The pointer stays valid because
  // ~Playback joins.
  p->worker = std::thread([raw = p.get()] {
    raw->Run();
    // The decoder read the file through SDL on this thread: its error buffer goes too.
    SDL_TLSCleanup();
  });
  playback_ = p;
  // A texture of the right size is kept, so a looping clip shows its last picture until the first
  // new frame is copied.
  if (!texture_ || texture_->width() != p->width || texture_->height() != p->height) {
    texture_ = std::make_shared<Texture>(p->width, p->height, false);
    texture_->wrapMode = WrapMode::Clamp;
    texture_->name = clip->path;
  }
  ShowScreen();
}

void VideoPlayer::Stop() {
  playback_.reset();
  HideScreen();
}

void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::OnDestroy() {
  playback_.reset();
  if (GameObject* s = screen_.get()) Object::Destroy(s);
}

// Playback is dropped before the event is raised, so a listener sees isPlaying() as false and may
// call Play itself.
void VideoPlayer::Fail(const std::string& message) {
  playback_.reset();
  HideScreen();
  if (errorReceived.listenerCount() > 0) errorReceived.Invoke(this, message);
  else Debug::LogWarning("Video: " + message);
}

void VideoPlayer::Update() {
  if (!playback_) return;
  clock_ += Time::unscaledDeltaTime();
  Playback& p = *playback_;
  bool shown = false, finished = false;
  std::string error;
  {
    std::unique_lock lock(p.mutex);
    // A frame that is due but not decoded yet is waited for briefly, so a slow
    // moment of the decoder (or a test that runs faster than real time) delays
    // the picture instead of skipping to the end.
    p.ready.wait_for(lock, std::chrono::milliseconds(200), [&p] { return !p.frames.empty() || p.ended; });
    // The newest frame that is due; older due ones are dropped.
    while (!p.frames.empty() && p.frames.front().seconds <= clock_) {
      Playback::Frame f = std::move(p.frames.front());
      p.frames.pop_front();
      // Only the last due frame is copied. With the clock at 0.10 and frames at 0.00, 0.04, 0.08
      // and 0.12, the first two are dropped, 0.08 is shown and 0.12 stays queued.
      if (p.frames.empty() || p.frames.front().seconds > clock_) {
        std::vector<Color32>& px = texture_->mutablePixels();
        std::memcpy(px.data(), f.rgba.data(), std::min(f.rgba.size(), px.size() * sizeof(Color32)));
        shown = true;
      }
    }
    // Frames queued before the end or an error are still played out; only then does either take
    // effect.
    finished = p.ended && p.frames.empty();
    error = p.error;
  }
  p.wake.notify_all();
  (void)shown;
  if (finished && !error.empty()) {
    // This destroys the Playback that p refers to, as Play does below, so the method must return
    // at once. The message was copied out under the lock.
    Fail(error);
    return;
  }
  if (finished) {
    if (isLooping) {
      Play();
      return;
    }
    // Reset before the event for the same reason as in Fail: a listener may start the next clip.
    playback_.reset();
    HideScreen();
    loopPointReached.Invoke(this);
    return;
  }
  // Letterbox the picture in the screen.
  if (GameObject* s = screen_.get()) {
    // Child 1 is the picture, child 0 the black background; the index relies on the order in which
    // ShowScreen creates them.
    if (RawImage* img = s->transform()->GetChild(1)->gameObject()->GetComponent<RawImage>()) {
      const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
      // The smaller ratio makes the whole picture fit: a 640 x 480 clip on a 1920 x 1080 screen
      // gets min(3, 2.25), so 1440 x 1080.
      const float scale = std::min(sw / static_cast<float>(p.width), sh / static_cast<float>(p.height));
      if (auto* rt = dynamic_cast<RectTransform*>(img->transform()))
        rt->SetSizeDelta({static_cast<float>(p.width) * scale, static_cast<float>(p.height) * scale});
    }
  }
}

void VideoPlayer::ShowScreen() {
  GameObject* s = screen_.get();
  // Built once and then only hidden and shown, so a sortingOrder changed after the first Play has
  // no effect on the existing canvas.
  if (!s) {
    s = GameObject::CreateWith<RectTransform>("VideoScreen");
    auto* canvas = s->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    GameObject* back = GameObject::CreateWith<RectTransform>("Background", s->transform());
    auto* backRect = static_cast<RectTransform*>(back->transform());
    backRect->SetAnchors({0, 0}, {1, 1});
    backRect->SetSizeDelta({0, 0});
    auto* black = back->AddComponent<Image>();
    black->SetColor(Color(0, 0, 0, 1));
    GameObject* picture = GameObject::CreateWith<RectTransform>("Picture", s->transform());
    auto* img = picture->AddComponent<RawImage>();
    img->raycastTarget = false;
    screen_ = s;
  }
  s->transform()->GetChild(1)->gameObject()->GetComponent<RawImage>()->SetTexture(texture_);
  s->SetActive(true);
}

void VideoPlayer::HideScreen() {
  if (GameObject* s = screen_.get()) s->SetActive(false);
}

}  // namespace zelv
