#pragma once
// A weak reference to a scene component whose class may still be incomplete
// where the reference is declared (two components that refer to each other).
// It reads null once the component is destroyed, like engine::Ref; the
// conversions are compiled where the class is complete.

#include "platform/engine/Ref.h"

namespace rask {

template <class T>
class SceneLink {
 public:
  SceneLink() = default;
  SceneLink& operator=(T* target) {
    ref = engine::Ref<engine::Object>(static_cast<engine::Object*>(target));
    return *this;
  }
  T* Get() const { return static_cast<T*>(ref.Get()); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return ref.Get() != nullptr; }

 private:
  engine::Ref<engine::Object> ref;
};

}  // namespace rask
