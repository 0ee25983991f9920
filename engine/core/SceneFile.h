#pragma once
// Scene and template files (JSON). A scene file:
//
//   { "objects": [ object, ... ] }
//
// A template file holds one top-level object: { "root": object }. An object:
//
//   { "name": "Bogie", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],   (local)
//     "transform": { "component": "RectTransform", ...fields },                   (optional kind)
//     "components": [ { "component": "Bogie", "enabled": true, ...fields } ],
//     "children": [ object, ... ] }
//
// or an instance of a template, whose keys override the template's top object:
//
//   { "template": "templates/T3SU.json", "name": "T3SU", "position": [...],
//     "set": { ":Tram": { "route": "5" }, "Body/Cab:Camera": { "fieldOfView": 70 } } }
//
// References are object paths of the same file ("Track/Segment1"), their first part a
// top-level object of the file (inside a template, the template's top object as it is
// named in the template file), optionally ending in ":Type" to pick a component.
// Everything is read and checked before any component wakes; an error names the file,
// the object path and the field, and leaves nothing behind. File names are content
// names ("scenes/FirstMap.json"), read through ContentFile wherever the content is.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

class Scene;
class Transform;
class GameObject;

class SceneFile {
 public:
  // No content nests deeper than this; a deeper value is refused while the file
  // is parsed, before anything could print or copy it recursively.
  static constexpr int kMaxJsonDepth = 256;
  // Parses content JSON (comments allowed) with the depth cap. Null, with `error`
  // naming `fileName` and, for a value nested too deeply, its place in the file.
  static std::shared_ptr<Json> ParseJson(std::string_view text, const std::string& fileName,
                                         std::string* error = nullptr);

  // Builds a scene file's objects into the active scene. On failure logs the error,
  // removes what was built and returns false.
  static bool Load(const std::string& path, std::string* error = nullptr);
  // The same from a parsed document (`fileName` is used in messages).
  static bool Build(const Json& document, const std::string& fileName, std::string* error = nullptr);
  // Reads a template once and keeps it; an invalid reference when the file is missing or malformed.
  static TemplateRef LoadTemplate(const std::string& path, std::string* error = nullptr);
  // Copies a template into the scene (under `parent` if given); null (error logged) on failure.
  static GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr, std::string* error = nullptr,
                                 const Vector3* position = nullptr, const Quaternion* rotation = nullptr);
  // Reads the build list {"scenes": [{"name": ..., "file": ...}, ...]} into the scene manager.
  static bool LoadBuildList(const std::string& path, std::string* error = nullptr);
  static void ClearCaches();
};

GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace zelv
