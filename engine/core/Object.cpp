#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace zelv {

namespace {
// Atomic: worker threads make plain objects too (textures decoded while an archive is
// checked), beside the main thread's.
std::atomic<int> g_nextInstanceId{1};
}

Object::Object()
    : life_(std::allocate_shared<LifeBlock>(ObjectMemory::FrontAllocator<LifeBlock>(ObjectMemory::TakeFront(this), &lifeInFront_))),
      instanceId_(g_nextInstanceId++) {
  life_->target = this;
}

Object::~Object() {
  Invalidate();
  ObjectMemory::NoteDestroyed(this, lifeInFront_);
}

void Object::Destroy(Object* object) {
  if (object && object->life_->target && World::Exists()) World::Get().ScheduleDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
  if (object && object->life_->target && World::Exists()) World::Get().DestroyNow(object);
}

void Object::DontDestroyOnLoad(GameObject* object) {
  if (object && World::Exists()) World::Get().MoveToPersistent(object);
}

}  // namespace zelv
