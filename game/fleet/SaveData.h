#pragma once
// The records of a fleet save file and their XML form (format version 1): the root
// `SaveData`, one `ObjectData` per car, one `BogieData` per bogie of the car. Text is
// UTF-8 with a byte-order mark; floats read back to the same value; a string that is
// none is left out; elements a reader does not expect are ignored and missing fields
// keep their defaults.
//
// Reading checks the whole document before anything uses it: well-formed XML with the
// root `SaveData`, numbers that are numbers, no more than kMaxObjects cars and
// kMaxBogies bogies per car, finite positions and rotations. A fault names the record.
//
// Beyond the fields of version 1, a bogie record carries the bogie's place in its run
// of segments (`pendingSegments`, `leftSegmentBehind`, `railsEndAhead`), so a bogie
// between a switch zone and the end of its segment takes the branch it was given.
// Saves written without them load as bogies with nothing pending.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace zelv {

struct BogieData {
  Vector3 position{0, 0, 0};
  // A missing rotation reads as (0, 0, 0, 0), which is taken as no turn at all.
  Quaternion rotation{0, 0, 0, 0};
  std::optional<std::string> pathToWaypointContainer;
  int32_t currentWaypointIndex = 0;
  // The segments handed over and not yet taken, first to be taken first.
  std::vector<std::string> pendingSegments;
  // The bogie has left a segment behind, so it does not stand at the start of the rails.
  bool leftSegmentBehind = false;
  // The bogie stands at the last point of an open segment with nothing pending.
  bool railsEndAhead = false;
};

struct ObjectData {
  std::string tramName;
  std::string prefabName;
  Vector3 position{0, 0, 0};
  Quaternion rotation{0, 0, 0, 0};
  std::optional<std::string> pathToCurrentRoute;
  std::string route;
  std::string head = "null";
  std::string tail = "null";
  bool slave = false;
  std::vector<BogieData> bogies;
};

// Why a document was refused.
enum class SaveFault {
  None,
  Malformed,    // not XML, or not a SaveData document
  TooLarge,     // more records than a save can hold
  BadRecord,    // a record holds a value that is not what its field takes
};

struct SaveReadError {
  SaveFault fault = SaveFault::None;
  // The record at fault (0-based index into `objects`), -1 for the whole document.
  int record = -1;
  // What is wrong, in Russian, naming the record, for the log.
  std::string message;
};

struct SaveData {
  static constexpr int32_t kVersion = 1;
  // A map holds a few dozen cars; a save claiming more than this is damaged or hostile.
  static constexpr size_t kMaxObjects = 1000;
  static constexpr size_t kMaxBogies = 16;
  static constexpr size_t kMaxPendingSegments = 64;
  // Longest name or path a record may hold, in bytes.
  static constexpr size_t kMaxText = 1024;
  // Largest save file read, in bytes (a full save of kMaxObjects cars is about 4 MB).
  static constexpr size_t kMaxFileBytes = 16u << 20;

  int32_t FileVersion = 0;
  std::vector<ObjectData> objects;

  // Reads a document; false with `error` set when it is refused. The version is not
  // checked here: the caller tells a save of another version from a damaged file.
  static bool Parse(std::string_view bytes, SaveData& out, SaveReadError* error = nullptr);
  // The document's bytes; empty with `error` set when a text field holds something a
  // save cannot keep (a control character, bytes that are not UTF-8, an overlong text).
  std::string ToXml(std::string* error = nullptr) const;

  // The text a float field is written as: round-trip digits in the invariant culture,
  // "INF", "-INF", "NaN", "-0".
  static std::string FormatFloat(float value);
  static std::optional<float> ParseFloat(std::string_view text);
};

// Save names the player types. A name is usable when it is not empty, holds no path
// separator, no "..", no control character, and is at most kMaxNameLength characters.
struct SaveName {
  static constexpr size_t kMaxNameLength = 64;
  // The name with the spaces at both ends taken off.
  static std::string Trim(std::string_view name);
  static bool IsUsable(std::string_view name);
};

}  // namespace zelv
