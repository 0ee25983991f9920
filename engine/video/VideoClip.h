#pragma once
// A video file of the assets folder (WebM/VP9 or anything FFmpeg reads), named in
// scene files by its path: "clip": "video/Intro.webm".
#include <memory>
#include <string>

namespace zelv {

class VideoClip {
 public:
  // The clip of a path relative to the assets folder (or absolute). The file is not
  // read here: a missing or damaged file is reported when a player opens it.
  static std::shared_ptr<VideoClip> Load(const std::string& path);
  // Lets scene files name clips by path (called by the folder's type list).
  static void RegisterLoader();
  std::string path;      // as named
  std::string fullPath;  // what the decoder opens: a content name or an absolute path
};

}  // namespace zelv
