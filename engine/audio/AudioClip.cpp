/*
 * Turns WAV bytes into 16-bit clips and back, and finds clips by name. A clip either owns its
 * samples from construction or holds a Pending with a maker function; data() runs that maker once,
 * or collects the result of the job MakeInBackground started, under Pending's mutex. LoadWAV reads
 * a file and hands its bytes to DecodeWAV, which checks the headers before it touches a sample.
 * Load tries its cache, then content files, then synthesised sounds.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Reflection.h"
#include "engine/core/WorkerPool.h"
#include "engine/platform/ContentFile.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace {

// Atomic, so clips built on different threads still get different ids. Counting starts at 1, which
// leaves 0, the initial value of id_, unused.
std::atomic<uint64_t> g_nextClipId{1};

// Reads little-endian bytes whatever the host's order: 44 AC 00 00 (hex) gives 44100. The top byte
// is widened to unsigned before the shift, because a value of 128 or more shifted by 24 doesn't
// fit a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Lowest byte first, the reverse of U32, so the result doesn't depend on the host's byte order.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Gives back null so that a caller can report and leave in one return statement. `error` may be
// null when the caller doesn't want the reason.
std::shared_ptr<AudioClip> Fail(std::string* error, const std::string& name, const std::string& why) {
  if (error) *error = name + ": " + why;
  return nullptr;
}

// The file name without its folder and extension: the clip's name.
std::string Stem(const std::string& path) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  std::string base = path.substr(path.find_last_of('/') + 1);
  const size_t dot = base.find_last_of('.');
  // A dot in first place belongs to the name: "door.wav" becomes "door", but ".wav" stays as it
  // is.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

AudioClip::AudioClip(std::string clipName, int channels, int frequency, std::vector<int16_t> samples)
    : name(std::move(clipName)), channels_(channels), frequency_(frequency), data_(std::move(samples)),
      id_(g_nextClipId++) {
  // Checked before the lines below divide by channels_. Five stereo values are then cut to four,
  // which makes two frames.
  if (channels != 1 && channels != 2) throw std::invalid_argument("audio clip needs 1 or 2 channels");
  if (frequency <= 0) throw std::invalid_argument("audio clip needs a positive frequency");
  // A trailing half frame would shift the channels of everything after it.
  data_.resize(data_.size() - data_.size() % channels_);
  frames_ = static_cast<int>(data_.size() / channels_);
}

// The state of a deferred clip; a clip built from ready samples has none. The mutex guards the
// other fields, and data_ as well until done is set.
struct AudioClip::Pending {
  std::mutex mutex;
  std::function<std::vector<int16_t>()> make;
  // Valid once MakeInBackground has handed the maker to the pool; until then data() calls make
  // itself.
  WorkerPool::Job<std::vector<int16_t>> worker;
  // Set after data_ is filled, and never cleared, so the maker's result is stored once.
  bool done = false;
};

// The frame count is stored before a sample exists, so samples() and length() answer at once
// without running the maker. A negative count becomes 0.
AudioClip::AudioClip(std::string clipName, int channels, int frequency, int frames,
                     std::function<std::vector<int16_t>()> make)
    : name(std::move(clipName)), channels_(channels), frequency_(frequency), frames_(std::max(0, frames)),
      pending_(std::make_unique<Pending>()), id_(g_nextClipId++) {
  if (channels != 1 && channels != 2) throw std::invalid_argument("audio clip needs 1 or 2 channels");
  if (frequency <= 0) throw std::invalid_argument("audio clip needs a positive frequency");
  if (!make) throw std::invalid_argument("a deferred audio clip needs its maker");
  pending_->make = std::move(make);
}

// Samples being made are waited for, a job not started is dropped (the job does that).
AudioClip::~AudioClip() = default;

// The lock is held while the samples are made, so a second caller waits and then gets the same
// vector instead of making them again. A clip without a Pending skips the lock, as its samples
// don't change after construction.
const std::vector<int16_t>& AudioClip::data() const {
  if (!pending_) return data_;
  std::lock_guard<std::mutex> lock(pending_->mutex);
  if (!pending_->done) {
    // Waits for the worker if a job was submitted, otherwise makes the samples on the calling
    // thread.
    std::vector<int16_t> made = pending_->worker.valid() ? pending_->worker.get() : pending_->make();
    const size_t want = static_cast<size_t>(frames_) * channels_;
    // A clip of 100 stereo frames must give 200 values. A shorter result is filled up with zeros,
    // which is silence, and a longer one is cut, so data() agrees with samples().
    if (made.size() != want) {
      Debug::LogError("Audio clip '" + name + "' made " + std::to_string(made.size()) + " samples instead of " +
                      std::to_string(want));
      made.resize(want);  // the length everyone was told
    }
    data_ = std::move(made);
    pending_->done = true;
  }
  // The reference outlives the lock, which works because data_ is not written again once done is
  // set.
  return data_;
}

void AudioClip::MakeInBackground() {
  if (!pending_) return;
  std::lock_guard<std::mutex> lock(pending_->mutex);
  // A second call, or one after data() has made the samples, submits nothing.
  if (pending_->done || pending_->worker.valid()) return;
  try {
    // The maker is passed without being moved from, so data() can still call it if Submit throws.
    pending_->worker = WorkerPool::Shared().Submit(pending_->make);
  } catch (const std::system_error&) {
    // No thread to spare: the samples are made when first needed.
  }
}

std::shared_ptr<AudioClip> AudioClip::DecodeWAV(const std::vector<uint8_t>& bytes, const std::string& name,
                                                std::string* error) {
  const size_t size = bytes.size();
  const uint8_t* b = bytes.data();
  // The size is tested first because the tags are read at offsets 0 and 8, up to byte 12.
  if (size < 12 || std::string(reinterpret_cast<const char*>(b), 4) != "RIFF" ||
      std::string(reinterpret_cast<const char*>(b + 8), 4) != "WAVE") {
    return Fail(error, name, "not a RIFF/WAVE file");
  }
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  const uint8_t* pcm = nullptr;
  size_t pcmSize = 0;
  size_t pos = 12;
  // Each chunk starts with a 4-byte tag and a 4-byte size. Chunks other than the format and the
  // samples are stepped over.
  while (pos + 8 <= size) {
    const std::string tag(reinterpret_cast<const char*>(b + pos), 4);
    const size_t chunk = U32(b + pos + 4);
    const size_t body = pos + 8;
    // Compared by subtraction so that a huge chunk size can't overflow a sum; the loop condition
    // guarantees that body is not past size.
    if (chunk > size - body) return Fail(error, name, "truncated: chunk '" + tag + "' runs past the end of the file");
    if (tag == "fmt ") {
      if (chunk < 16) return Fail(error, name, "format chunk too short");
      format = U16(b + body);
      channels = U16(b + body + 2);
      rate = U32(b + body + 4);
      blockAlign = U16(b + body + 12);
      bits = U16(b + body + 14);
      if (format == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (chunk < 40) return Fail(error, name, "extensible format chunk too short");
        format = U16(b + body + 24);
      }
      haveFormat = true;
    } else if (tag == "data") {
      pcm = b + body;
      pcmSize = chunk;
      // Leaving here also means the format chunk has to come before the samples; a file with them
      // the other way round ends as "no format chunk".
      break;  // nothing after the samples matters
    }
    // A 5-byte chunk whose body starts at 20 puts the next one at 26, not 25.
    pos = body + chunk + (chunk & 1);  // chunks are padded to an even size
  }
  if (!haveFormat) return Fail(error, name, "no format chunk");
  if (format != kFormatPcm) return Fail(error, name, "unsupported encoding " + std::to_string(format) + " (PCM only)");
  if (channels != 1 && channels != 2) return Fail(error, name, std::to_string(channels) + " channels (1 or 2 supported)");
  if (bits != 8 && bits != 16) return Fail(error, name, std::to_string(bits) + "-bit samples (8 or 16 supported)");
  if (rate == 0 || rate > 384000) return Fail(error, name, "bad sample rate " + std::to_string(rate));
  // 16-bit stereo must give 4 bytes a frame. With channels and bits already checked, this also
  // rules out a zero divisor below.
  if (blockAlign != channels * bits / 8) return Fail(error, name, "inconsistent block size");
  if (!pcm) return Fail(error, name, pos >= size ? "truncated: no data chunk" : "no data chunk");
  // Rounds down, so an incomplete last frame is dropped: 10 bytes at 4 a frame make 2 frames.
  const size_t frames = pcmSize / blockAlign;
  if (frames == 0) return Fail(error, name, "no samples");

  std::vector<int16_t> samples(frames * channels);
  if (bits == 16) {
    // The cast keeps the bit pattern, so FF FF (hex) becomes -1.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(U16(pcm + 2 * i));
  } else {
    // 8-bit WAV samples are unsigned with the midpoint at 128.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((pcm[i] - 128) << 8);
  }
  return std::make_shared<AudioClip>(name, channels, static_cast<int>(rate), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadWAV(const std::string& path, std::string* error) {
  std::string text, why;
  if (!ContentFile::ReadAll(path, text, &why, kMaxFileBytes)) return Fail(error, path, why);
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  // Lets go of the first copy of the file before decoding allocates the samples.
  text = std::string();
  const std::string name = Stem(path);
  auto clip = DecodeWAV(bytes, name, &why);
  // DecodeWAV's message starts with the name, a colon and a space. That prefix is cut so the error
  // names the full path instead: "door: no samples" loses its first 6 characters.
  if (!clip) return Fail(error, path, why.substr(name.size() + 2));
  return clip;
}

// Goes through data(), so a deferred clip makes its samples here or waits for them.
std::vector<uint8_t> AudioClip::EncodeWAV() const {
  const std::vector<int16_t>& samples = data();
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The header takes 44 bytes, and this size leaves out its own 8 bytes of tag and size, hence 36.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, static_cast<uint16_t>(channels_));
  PutU32(out, static_cast<uint32_t>(frequency_));
  // Bytes per second: 44100 Hz stereo gives 176400. The block size after it is the bytes of one
  // frame, 4 for stereo.
  PutU32(out, static_cast<uint32_t>(frequency_ * channels_ * 2));
  PutU16(out, static_cast<uint16_t>(channels_ * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& nameOrPath) {
  // Keyed by the content root too: another folder or archive may hold other recordings.
  static std::unordered_map<std::string, std::weak_ptr<AudioClip>> cache;
  // Holds strong references, unlike the cache above, whose weak ones let a file's clip go when its
  // last user does.
  static std::unordered_map<std::string, std::shared_ptr<AudioClip>> synthesised;
  const std::string key = ContentFile::rootDescription() + '\n' + nameOrPath;
  if (auto hit = cache[key].lock()) return hit;

  // Content names (or a file's absolute path), looked up through the content files.
  std::vector<std::string> candidates;
  // Adds ".wav" as a second try when the name has no extension. "Horn" gives "Horn", "Horn.wav",
  // "sounds/Horn" and "sounds/Horn.wav", tried in that order.
  auto addWithExtension = [&](const std::string& p) {
    candidates.push_back(p);
    if (Stem(p) == p.substr(p.find_last_of('/') + 1)) candidates.push_back(p + ".wav");
  };
  if (!nameOrPath.empty()) {
    addWithExtension(nameOrPath);
    if (nameOrPath.front() != '/') addWithExtension("sounds/" + nameOrPath);
  }
  std::shared_ptr<AudioClip> clip;
  for (const std::string& p : candidates) {
    if (!ContentFile::Exists(p)) continue;
    std::string error;
    clip = LoadWAV(p, &error);
    // A file that exists but can't be decoded ends the search, so a broken recording is reported
    // and not covered up by a synthesised sound of the same name.
    if (!clip) {
      Debug::LogError("Audio clip '" + nameOrPath + "' could not be read: " + error);
      return nullptr;
    }
    break;
  }
  if (!clip) {
    // Made once a process (a map switch keeps them), and ahead of their first play
    // when there is a device to play them.
    std::shared_ptr<AudioClip>& made = synthesised[key];
    // An unknown name leaves a null entry here, so the next request asks SoundSynth again.
    if (!made) {
      made = SoundSynth::ByName(nameOrPath);
      if (made && AudioSystem::DefaultBackendPlays()) made->MakeInBackground();
    }
    clip = made;
  }
  if (!clip) {
    Debug::LogError("Audio clip '" + nameOrPath + "' not found (no such sound file or synthesised sound).");
    return nullptr;
  }
  cache[key] = clip;
  return clip;
}

void AudioClip::RegisterLoader() {
  // The string goes through Load, so scene objects that name the same sound share one clip.
  AssetLoaders::Register<AudioClip>([](const Json& v, ReadContext& ctx) {
    if (!v.is_string()) ctx.Fail("expected a sound file or sound name, got " + JsonTypeName(v));
    return AudioClip::Load(v.get<std::string>());
  });
}

}  // namespace zelv
