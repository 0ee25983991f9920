#pragma once
// Engine-internal: decodes the video stream of a file into RGBA frames (FFmpeg's
// libavformat, libavcodec and libswscale). Sound streams are ignored.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelv {

class VideoDecoder {
 public:
  ~VideoDecoder();
  // `path` is a content name or a file's absolute path, read through ContentFile.
  // Null with `error` set when the file is missing, not a video or has no decoder.
  static std::unique_ptr<VideoDecoder> Open(const std::string& path, std::string* error);

  int width() const { return width_; }
  int height() const { return height_; }
  double duration() const { return duration_; }  // seconds; 0 when the file does not say

  // The next frame as RGBA rows from the bottom row up (the engine's texture order)
  // and its presentation time in seconds. False at the end of the stream or on a
  // decoding failure (then `error` is set).
  bool Next(std::vector<uint8_t>& rgba, double& seconds, std::string* error);

 private:
  VideoDecoder() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_ = 0, height_ = 0;
  double duration_ = 0;
};

}  // namespace zelv
