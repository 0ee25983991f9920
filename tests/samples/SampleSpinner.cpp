/*
 * Turns an object by a share of its rate each frame: 45 degrees per second over 0.02 s gives 0.9
 * degrees.
 */
#include "samples/SampleSpinner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace zelv {

void SampleSpinner::Update() { transform()->Rotate(axis, degreesPerSecond * Time::deltaTime()); }

void SampleSpinner::Reflect(TypeBuilder<SampleSpinner>& t) {
  t.Field("axis", &SampleSpinner::axis).Field("degreesPerSecond", &SampleSpinner::degreesPerSecond);
}

}  // namespace zelv
