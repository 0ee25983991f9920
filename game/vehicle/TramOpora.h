#pragma once
// A pole of the overhead line: the points where its wires hang, one per wire, in the
// same order on every pole of a row.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace zelv {

template <class T>
class TypeBuilder;

class TramOpora : public Component {
 public:
  ZELV_COMPONENT(TramOpora)
  static void Reflect(TypeBuilder<TramOpora>& t);
  std::vector<Ref<Transform>> points;
};

}  // namespace zelv
