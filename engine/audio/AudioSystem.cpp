/*
 * Runs the playback clock for the world's sources and mirrors it onto a sound device. OnBeginFrame
 * advances positions and removes sounds that ended; OnEndFrame works out gain and direction from
 * the current listener, then starts, updates or pauses device voices. What is playing, and where,
 * lives in each source's AudioVoice, which merely borrows a device index, so the backend can be
 * replaced while sounds go on. DropDevice leaves backend_ null, and its callers must set a new one
 * at once.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/openal/OpenALAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace {

AudioBackendKind g_defaultKind = AudioBackendKind::OpenAL;

// The environment variable is tested last, so "null" overrides even a kind that was asked for by
// name; other values change nothing.
AudioBackendKind Resolve(AudioBackendKind kind) {
  if (kind == AudioBackendKind::Default) kind = g_defaultKind;
  if (const char* env = std::getenv("ZELV_AUDIO"); env && std::string(env) == "null") kind = AudioBackendKind::Null;
  return kind;
}

// Falls back to the null backend when no device opens, so the result is never null and callers use
// it unchecked.
std::unique_ptr<AudioBackend> MakeBackend(AudioBackendKind kind) {
  kind = Resolve(kind);
  if (kind == AudioBackendKind::OpenAL) {
    std::string error;
    if (auto device = OpenALAudioBackend::Open(&error)) return device;
    Debug::LogWarning("Audio: " + error + "; the game runs without sound.");
  }
  return std::make_unique<NullAudioBackend>();
}

// A sound this close to its end has ended; float frame times add up a hair short.
constexpr double kEndSlack = 1e-6;

}  // namespace

// Computed once per Sync and shared by all voices. The inverse rotation turns world offsets into
// the listener's own axes.
struct AudioSystem::ListenerPose {
  Vector3 position;
  Quaternion inverseRotation;
};

AudioSystem::AudioSystem() : backend_(MakeBackend(AudioBackendKind::Default)) {
  // A world made while the app is away starts silent too.
  if (AppLifecycle::inBackground()) SetSuspended(true);
}

void AudioSystem::SetSuspended(bool suspended) {
  // The device hears of changes only. The flag also stops Advance, so sounds resume where they
  // were.
  if (suspended_ == suspended) return;
  suspended_ = suspended;
  backend_->SetDevicePaused(suspended);
}

AudioSystem::~AudioSystem() {
  // Sources are gone before services; anything left only points at us.
  for (AudioSource* s : sources_) s->system_ = nullptr;
  for (AudioListener* l : listeners_) l->system_ = nullptr;
}

AudioSystem& AudioSystem::Get() { return World::Get().Service<AudioSystem>(); }

void AudioSystem::SetDefaultBackend(AudioBackendKind kind) {
  // Default is stored as OpenAL, since Resolve needs a concrete kind to put in its place.
  g_defaultKind = kind == AudioBackendKind::Default ? AudioBackendKind::OpenAL : kind;
}

// Tells which kind would be chosen, not whether a device opened: it stays true after a fallback to
// the null backend.
bool AudioSystem::DefaultBackendPlays() { return Resolve(AudioBackendKind::Default) != AudioBackendKind::Null; }

bool AudioSystem::isNullBackend() const { return dynamic_cast<const NullAudioBackend*>(backend_.get()) != nullptr; }

// Voice indices mean nothing to another backend, so they are forgotten first. Positions stay, and
// the next Sync starts each unpaused sound there on the new device.
void AudioSystem::DropDevice() {
  for (AudioSource* s : sources_) {
    auto forget = [](AudioVoice& v) {
      v.device = -1;
      v.devicePaused = false;
    };
    if (s->main_) forget(*s->main_);
    for (AudioVoice& v : s->oneShots_) forget(v);
  }
  backend_.reset();
}

void AudioSystem::UseBackend(AudioBackendKind kind) {
  DropDevice();  // the old device goes first: OpenAL works best with one context at a time
  backend_ = MakeBackend(kind);
  // A new device doesn't know that the app is suspended, so it has to be told.
  if (suspended_) backend_->SetDevicePaused(true);
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> device) {
  if (!device) device = std::make_unique<NullAudioBackend>();
  DropDevice();
  backend_ = std::move(device);
  if (suspended_) backend_->SetDevicePaused(true);
}

void AudioSystem::SetListenerVolume(float volume) { listenerVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::Register(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
  // Comes before system_ is cleared, because ReleaseVoices does nothing without it.
  source->ReleaseVoices();
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
  source->system_ = nullptr;
}

void AudioSystem::AddListener(AudioListener* listener) {
  // Removing before appending moves a listener enabled again to the end, so the list runs from
  // oldest to most recently enabled.
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  listeners_.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Clearing the index makes a second call do nothing.
void AudioSystem::ReleaseDevice(AudioVoice& voice) {
  if (voice.device >= 0) backend_->ReleaseVoice(voice.device);
  voice.device = -1;
  voice.devicePaused = false;
}

void AudioSystem::Seek(AudioVoice& voice) {
  // A voice without a device needs no call; Start passes its position along later.
  if (voice.device >= 0) backend_->Seek(voice.device, static_cast<float>(voice.position));
}

bool AudioSystem::QueryVoice(const AudioSource& source, AudioVoiceState& out) const {
  if (!source.main_ || source.main_->device < 0) return false;
  return backend_->QueryVoice(source.main_->device, out);
}

// Includes paused sounds and those waiting for a device voice.
int AudioSystem::voiceCount() const {
  int n = 0;
  for (const AudioSource* s : sources_) n += (s->main_ ? 1 : 0) + static_cast<int>(s->oneShots_.size());
  return n;
}

void AudioSystem::OnBeginFrame() {
  // Unscaled time keeps sounds running when the game's time scale is 0.
  if (World::Exists()) Advance(World::Get().time().unscaledDeltaTime);
}

void AudioSystem::OnEndFrame() { Sync(); }

void AudioSystem::Advance(double seconds) {
  if (seconds <= 0 || suspended_) return;
  for (AudioSource* s : sources_) {
    if (s->paused_ || (listenerPaused_ && !s->ignoreListenerPause)) continue;
    // A 0.016 s frame at pitch 2 moves 0.032 s; a pitch of 5 counts as 3, the same limit ParamsFor
    // gives the device.
    const double step = seconds * std::clamp(static_cast<double>(s->pitch), 0.0, 3.0);
    if (s->main_) {
      AudioVoice& v = *s->main_;
      const double length = v.clip->length();
      v.position += step;
      if (v.position >= length - kEndSlack) {
        if (s->loop) {
          // On a 2-second loop, 2.03 becomes 0.03, and a step longer than the clip wraps too. The
          // device gets no seek here, as it was asked to loop through its parameters.
          v.position = std::fmod(v.position, length);
          // A position a hair short of the end passes fmod unchanged, so it is set to the start
          // here.
          if (v.position >= length - kEndSlack) v.position = 0;
        } else {
          // The voice goes back before the reset destroys its record; v must not be used
          // afterwards.
          ReleaseDevice(v);
          s->main_.reset();
        }
      }
    }
    for (auto it = s->oneShots_.begin(); it != s->oneShots_.end();) {
      it->position += step;
      if (it->position >= it->clip->length() - kEndSlack) {
        ReleaseDevice(*it);
        // erase gives the next element, so the iterator moves on only in the other branch.
        it = s->oneShots_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

AudioVoiceParams AudioSystem::ParamsFor(const AudioSource& s, const AudioVoice& v, const ListenerPose* pose) const {
  AudioVoiceParams p;
  float gain = std::clamp(s.volume, 0.0f, 1.0f) * v.volumeScale;
  if (s.mute || !pose) gain = 0;  // with no listener nobody hears anything
  if (!s.ignoreListenerVolume) gain *= listenerVolume_;
  const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
  if (blend > 0 && pose) {
    const Vector3 rel = pose->inverseRotation * (s.transform()->position() - pose->position);
    const float distance = glm::length(rel);
    // The lower bound keeps the division from reaching 0 / 0 when the sound sits on the listener.
    const float minD = std::max(s.minDistance, 0.001f);
    const float maxD = std::max(s.maxDistance, minD);
    // With minDistance 2, a sound at 8 metres gets 2 / 8 = 0.25; nearer than 2 it stays at 1, and
    // beyond maxDistance it falls no further. A blend of 0.5 turns 0.25 into 0.625.
    const float attenuation = minD / std::clamp(distance, minD, maxD);
    gain *= Mathf::LerpUnclamped(1.0f, attenuation, blend);
    // At the listener's own position there is no direction to normalise, so it stays zero and the
    // sound plays centred.
    if (distance > 1e-4f) {
      // Part-positioned sounds pan part of the way from straight ahead.
      const Vector3 towards = Vec3::Lerp(Vec3::forward, rel / distance, blend);
      const float len = glm::length(towards);
      // Half-blended and straight behind, the two directions cancel out; such a sound stays
      // centred too.
      if (len > 1e-4f) p.direction = towards / len;
    }
  }
  p.gain = gain;
  p.pitch = std::clamp(s.pitch, 0.0f, 3.0f);
  // One-shots never loop, even on a looping source, matching Advance, which removes them at their
  // end.
  p.loop = !v.oneShot && s.loop;
  return p;
}

void AudioSystem::SyncVoice(AudioSource& s, AudioVoice& v, const ListenerPose* pose) {
  const bool wantPaused = s.paused_ || (listenerPaused_ && !s.ignoreListenerPause);
  const AudioVoiceParams params = ParamsFor(s, v, pose);
  if (v.device < 0) {
    if (wantPaused) return;  // a held sound takes a device voice when it goes on
    v.device = backend_->AcquireVoice();
    // The voice stays without a device and tries again at each Sync. Its clock runs on meanwhile,
    // so it joins in partway or ends unheard. The warning is given once per system.
    if (v.device < 0) {
      if (!warnedNoVoices_) {
        warnedNoVoices_ = true;
        Debug::LogWarning("Audio: all " + std::to_string(backend_->voiceCapacity()) +
                          " device voices are busy; further sounds wait for a free one.");
      }
      return;
    }
    backend_->Start(v.device, v.clip, static_cast<float>(v.position), params);
    v.devicePaused = false;
    return;
  }
  backend_->SetParams(v.device, params);
  // The device is told only when the state changes; Start above leaves a voice unpaused.
  if (v.devicePaused != wantPaused) {
    backend_->SetPaused(v.device, wantPaused);
    v.devicePaused = wantPaused;
  }
}

void AudioSystem::Sync() {
  ListenerPose pose;
  // Stays null without a listener, which makes each gain 0 while the sounds keep their place.
  const ListenerPose* posePtr = nullptr;
  if (AudioListener* l = currentListener()) {
    pose.position = l->transform()->position();
    pose.inverseRotation = glm::inverse(l->transform()->rotation());
    posePtr = &pose;
  }
  for (AudioSource* s : sources_) {
    // Done before main_ is looked at, so a clip set after enabling starts in this same pass.
    if (s->autoPlayPending_ && s->clip && s->isActiveAndEnabled()) s->Play();
    if (s->main_) SyncVoice(*s, *s->main_, posePtr);
    for (AudioVoice& v : s->oneShots_) SyncVoice(*s, v, posePtr);
  }
  backend_->EndFrame();
}

}  // namespace zelv
