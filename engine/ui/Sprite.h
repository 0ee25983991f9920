#pragma once
// A part of a texture drawn by images: its pixel rectangle (from the bottom left of
// the texture), a pivot, how many pixels make one canvas unit at the canvas's
// reference density, and borders that stay unscaled when the image is sliced.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace zelv {

class Texture;

class Sprite {
 public:
  // A rectangle outside the texture is clamped to it.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100, Vector4 border = {0, 0, 0, 0});
  // The whole texture, pivot at the centre.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);
  // Lets scene files name sprites (see Sprite.cpp for the forms).
  static void RegisterLoader();

  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;  // pixels
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  Vector4 border{0, 0, 0, 0};  // left, bottom, right, top, in pixels

  // Texture coordinates of `rect`: (u min, v min, u max, v max).
  Vector4 uv() const;
};

}  // namespace zelv
