/*
 * Books voices in a vector of slots and echoes back what it was told: a voice number is a slot
 * index, given out by AcquireVoice and free for reuse after ReleaseVoice. No clock runs here, so
 * the reported offset stays where Start or Seek last put it.
 */
#include "engine/audio/null/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace zelv {

NullAudioBackend::Voice* NullAudioBackend::Get(int voice) {
  // Numbers out of range, including the -1 of a refused AcquireVoice, and free slots all give
  // null, so the setters ignore them.
  if (voice < 0 || voice >= static_cast<int>(voices_.size()) || !voices_[voice].used) return nullptr;
  return &voices_[voice];
}

int NullAudioBackend::AcquireVoice() {
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].used) {
      voices_[i] = Voice{};
      voices_[i].used = true;
      inUse_++;
      return static_cast<int>(i);
    }
  }
  if (static_cast<int>(voices_.size()) >= capacity_) return -1;
  voices_.push_back(Voice{});
  voices_.back().used = true;
  inUse_++;
  return static_cast<int>(voices_.size() - 1);
}

void NullAudioBackend::ReleaseVoice(int voice) {
  // A second release finds the slot free and leaves inUse_ alone.
  if (Voice* v = Get(voice)) {
    *v = Voice{};
    inUse_--;
  }
}

void NullAudioBackend::Start(int voice, const std::shared_ptr<AudioClip>& clip, float offset,
                             const AudioVoiceParams& params) {
  Voice* v = Get(voice);
  if (!v) return;
  // Holding the shared pointer keeps the raw one in state valid.
  v->clip = clip;
  v->state.clip = clip.get();
  v->state.offset = offset;
  v->state.playing = true;
  v->state.paused = false;
  SetParams(voice, params);
}

void NullAudioBackend::SetParams(int voice, const AudioVoiceParams& params) {
  if (Voice* v = Get(voice)) {
    v->state.gain = params.gain;
    v->state.pitch = params.pitch;
    v->state.loop = params.loop;
    v->state.direction = params.direction;
  }
}

void NullAudioBackend::SetPaused(int voice, bool paused) {
  if (Voice* v = Get(voice)) v->state.paused = paused;
}

void NullAudioBackend::Seek(int voice, float offset) {
  if (Voice* v = Get(voice)) v->state.offset = offset;
}

bool NullAudioBackend::QueryVoice(int voice, AudioVoiceState& out) const {
  if (voice < 0 || voice >= static_cast<int>(voices_.size()) || !voices_[voice].used) return false;
  out = voices_[voice].state;
  return true;
}

}  // namespace zelv
