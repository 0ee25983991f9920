#pragma once
// A component of which one instance lives for the whole process (a language table,
// a font table, the log writer): the first one to wake, or the first one asked for,
// keeps its object across scene loads; one that wakes later, placed in a scene that
// is loaded again, removes its own object.
//
//   class LocalizedFont : public Component, public ProcessSingleton<LocalizedFont> {
//     void Awake() override { ClaimInstance(this); }
//   };
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace zelv {

template <class T>
class ProcessSingleton {
 public:
  // The living instance; empty until one woke or was asked for.
  static inline Ref<T> instance;

  // The living instance, else the first one in the loaded scenes, else a new one on
  // an object of its own named after the type.
  static T* Instance() {
    if (!instance) {
      T* found = FindObjectOfType<T>();
      if (!found) found = GameObject::Create(T::StaticTypeName())->template AddComponent<T>();
      Object::DontDestroyOnLoad(found->gameObject());
      instance = found;
    }
    return instance.get();
  }

 protected:
  // From Awake: true when `self` is (now) the instance; false when another one lives,
  // in which case `self`'s object is removed.
  static bool ClaimInstance(T* self) {
    if (instance && instance.get() != self) {
      Object::Destroy(self->gameObject());
      return false;
    }
    if (!instance) {
      instance = self;
      Object::DontDestroyOnLoad(self->gameObject());
    }
    return true;
  }
};

}  // namespace zelv
