/*
 * Counts colliders entering and leaving its zone; each count goes up before it is logged, so the
 * first entry logs 1.
 */
#include "samples/SampleZoneCounter.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"

namespace zelv {

void SampleZoneCounter::OnTriggerEnter(Collider&) {
  enters++;
  Debug::Log(name() + ": something entered (" + std::to_string(enters) + ")");
}

void SampleZoneCounter::OnTriggerExit(Collider&) {
  exits++;
  Debug::Log(name() + ": something left (" + std::to_string(exits) + ")");
}

}  // namespace zelv
