/*
 * Turns its object about axis every frame, scaled by frame time so that speed does not depend on
 * frame rate.
 */
#include "game/sample/SampleSpinner.h"

#include "engine/core/GameObject.h"

namespace zelv {

ZELV_REGISTER_COMPONENT(SampleSpinner)

void SampleSpinner::Update() { transform()->Rotate(axis, degreesPerSecond * Time::deltaTime()); }

}  // namespace zelv
