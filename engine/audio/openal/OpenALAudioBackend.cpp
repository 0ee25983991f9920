#include "engine/audio/openal/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Debug.h"

namespace zelv {

struct OpenALAudioBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  int capacity = 0;
  int inUse = 0;
  struct Voice {
    ALuint source = 0;
    bool used = false;
    std::shared_ptr<AudioClip> clip = nullptr;
    AudioVoiceParams applied = {};
    bool appliedValid = false;
    bool heldByDevice = false;  // paused with the whole device, resumed with it
  };
  std::vector<Voice> voices;
  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    ALuint buffer = 0;
  };
  std::unordered_map<uint64_t, Buffer> buffers;
  bool reportedError = false;
  bool voicesHeld = false;  // the device is paused voice by voice (no ALC_SOFT_pause_device)

  // Another world's audio system may have made its own context current.
  void MakeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }
  void Check(const char* what) {
    ALenum err = alGetError();
    if (err != AL_NO_ERROR && !reportedError) {
      reportedError = true;
      Debug::LogWarning(std::string("OpenAL error in ") + what + ": " + std::to_string(err));
    }
  }
  Voice* Get(int voice) {
    if (voice < 0 || voice >= static_cast<int>(voices.size()) || !voices[voice].used) return nullptr;
    return &voices[voice];
  }
  ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers.find(clip->id());
    if (it != buffers.end()) return it->second.buffer;
    ALuint b = 0;
    alGenBuffers(1, &b);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto& data = clip->data();
    alBufferData(b, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(int16_t)), clip->frequency());
    Check("alBufferData");
    buffers[clip->id()] = Buffer{clip, b};
    return b;
  }
  // Sends only what changed: every AL call takes the context lock.
  void Apply(Voice& v, const AudioVoiceParams& p) {
    const bool all = !v.appliedValid;
    const ALuint s = v.source;
    if (all || p.gain != v.applied.gain) alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
    // AL wants a positive pitch; the engine clock holds a voice at pitch 0.
    if (all || p.pitch != v.applied.pitch) alSourcef(s, AL_PITCH, std::max(0.001f, p.pitch));
    if (all || p.loop != v.applied.loop) alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // OpenAL looks down -Z; the engine's ahead is +Z.
    if (all || p.direction != v.applied.direction) {
      alSource3f(s, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
    }
    v.applied = p;
    v.appliedValid = true;
  }
};

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<AudioBackend> OpenALAudioBackend::Open(std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    if (error) *error = "no audio output device could be opened";
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context) {
    alcCloseDevice(impl->device);
    if (error) *error = "the audio device refused a context";
    return nullptr;
  }
  impl->MakeCurrent();
  // Distance attenuation is the engine's; sources sit at unit distance around the listener.
  alDistanceModel(AL_NONE);
  alListener3f(AL_POSITION, 0, 0, 0);
  alListenerf(AL_GAIN, 1.0f);
  ALCint mono = 0;
  alcGetIntegerv(impl->device, ALC_MONO_SOURCES, 1, &mono);
  impl->capacity = mono > 0 ? std::min<int>(mono, 128) : 32;
  alGetError();
  return std::unique_ptr<AudioBackend>(new OpenALAudioBackend(std::move(impl)));
}

OpenALAudioBackend::~OpenALAudioBackend() {
  Impl& m = *impl_;
  m.MakeCurrent();
  for (auto& v : m.voices) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  for (auto& [id, b] : m.buffers) alDeleteBuffers(1, &b.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(m.context);
  alcCloseDevice(m.device);
}

void OpenALAudioBackend::SetDevicePaused(bool paused) {
  Impl& m = *impl_;
  m.MakeCurrent();
  // OpenAL Soft can hold the whole device (its mixer thread and the output stream, as
  // a phone wants of an app in the background); elsewhere every voice is paused.
  if (alcIsExtensionPresent(m.device, "ALC_SOFT_pause_device")) {
    auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(m.device, "alcDevicePauseSOFT"));
    auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(m.device, "alcDeviceResumeSOFT"));
    if (pause && resume) {
      paused ? pause(m.device) : resume(m.device);
      return;
    }
  }
  m.voicesHeld = paused;
  for (auto& v : m.voices) {
    if (!v.used) continue;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) {
      alSourcePause(v.source);
      v.heldByDevice = true;
    } else if (!paused && v.heldByDevice) {
      alSourcePlay(v.source);
      v.heldByDevice = false;
    }
  }
}

std::string OpenALAudioBackend::deviceName() const {
  const ALCchar* n = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
  return n ? n : "";
}

int OpenALAudioBackend::AcquireVoice() {
  Impl& m = *impl_;
  m.MakeCurrent();
  for (size_t i = 0; i < m.voices.size(); ++i) {
    if (!m.voices[i].used) {
      m.voices[i].used = true;
      m.inUse++;
      return static_cast<int>(i);
    }
  }
  if (static_cast<int>(m.voices.size()) >= m.capacity) return -1;
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) {
    // The device has fewer sources than it claimed: take what we have as the limit.
    m.capacity = static_cast<int>(m.voices.size());
    return -1;
  }
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  m.voices.push_back({s, true, nullptr});
  m.inUse++;
  return static_cast<int>(m.voices.size() - 1);
}

void OpenALAudioBackend::ReleaseVoice(int voice) {
  Impl& m = *impl_;
  Impl::Voice* v = m.Get(voice);
  if (!v) return;
  m.MakeCurrent();
  alSourceStop(v->source);
  alSourcei(v->source, AL_BUFFER, 0);
  v->used = false;
  v->clip.reset();
  m.inUse--;
}

void OpenALAudioBackend::Start(int voice, const std::shared_ptr<AudioClip>& clip, float offset,
                               const AudioVoiceParams& params) {
  Impl& m = *impl_;
  Impl::Voice* v = m.Get(voice);
  if (!v || !clip) return;
  m.MakeCurrent();
  alSourceStop(v->source);
  alSourcei(v->source, AL_BUFFER, static_cast<ALint>(m.BufferFor(clip)));
  v->clip = clip;
  v->appliedValid = false;
  m.Apply(*v, params);
  alSourcef(v->source, AL_SEC_OFFSET, offset);
  alSourcePlay(v->source);
  m.Check("start");
}

void OpenALAudioBackend::SetParams(int voice, const AudioVoiceParams& params) {
  Impl& m = *impl_;
  if (Impl::Voice* v = m.Get(voice)) {
    m.MakeCurrent();
    m.Apply(*v, params);
  }
}

void OpenALAudioBackend::SetPaused(int voice, bool paused) {
  Impl& m = *impl_;
  Impl::Voice* v = m.Get(voice);
  if (!v) return;
  m.MakeCurrent();
  ALint state = 0;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  if (paused && state == AL_PLAYING) alSourcePause(v->source);
  // While the whole device is held voice by voice, a resumed voice waits for it.
  if (!paused && state == AL_PAUSED && m.voicesHeld) {
    v->heldByDevice = true;
    return;
  }
  // Only a paused source resumes: playing a stopped one would start it over.
  if (!paused && state == AL_PAUSED) alSourcePlay(v->source);
}

void OpenALAudioBackend::Seek(int voice, float offset) {
  Impl& m = *impl_;
  Impl::Voice* v = m.Get(voice);
  if (!v) return;
  m.MakeCurrent();
  ALint state = 0;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  // The engine's clock says the voice still sounds; if the device already ran out
  // of samples, start it again at the new place.
  if (state == AL_STOPPED || state == AL_INITIAL) alSourcePlay(v->source);
  alSourcef(v->source, AL_SEC_OFFSET, offset);
  m.Check("seek");
}

bool OpenALAudioBackend::QueryVoice(int voice, AudioVoiceState& out) const {
  const Impl& m = *impl_;
  if (voice < 0 || voice >= static_cast<int>(m.voices.size()) || !m.voices[voice].used) return false;
  m.MakeCurrent();
  const Impl::Voice& v = m.voices[voice];
  ALint state = 0, looping = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  alGetSourcei(v.source, AL_LOOPING, &looping);
  ALfloat x = 0, y = 0, z = 0;
  alGetSource3f(v.source, AL_POSITION, &x, &y, &z);
  out = AudioVoiceState{};
  out.playing = state == AL_PLAYING || state == AL_PAUSED;
  out.paused = state == AL_PAUSED;
  alGetSourcef(v.source, AL_GAIN, &out.gain);
  alGetSourcef(v.source, AL_PITCH, &out.pitch);
  alGetSourcef(v.source, AL_SEC_OFFSET, &out.offset);
  out.loop = looping == AL_TRUE;
  out.direction = Vector3(x, y, -z);
  out.clip = v.clip.get();
  return true;
}

void OpenALAudioBackend::EndFrame() {
  Impl& m = *impl_;
  bool any = false;
  for (auto it = m.buffers.begin(); it != m.buffers.end();) {
    // A clip nobody holds any more is attached to no source (released voices drop
    // their buffer), so its device copy can go.
    if (it->second.clip.expired()) {
      if (!any) m.MakeCurrent();
      any = true;
      alDeleteBuffers(1, &it->second.buffer);
      it = m.buffers.erase(it);
    } else {
      ++it;
    }
  }
  if (any) m.Check("buffer cleanup");
}

int OpenALAudioBackend::voicesInUse() const { return impl_->inUse; }
int OpenALAudioBackend::voiceCapacity() const { return impl_->capacity; }

}  // namespace zelv
