#pragma once
// The framework's object pool: short-lived objects (decals, shells) are
// handed back instead of destroyed and taken out again by name, so a long
// match does not create an object per bullet hole. Recycled objects wait,
// deactivated, as children of the pool's object.

#include <functional>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace rask {

class ke_ObjectPool : public engine::Component {
 public:
  // The first pool in the loaded scenes; none when the scene has none.
  static ke_ObjectPool* Instance();

  // Re-parents object under the pool and deactivates it.
  void Recycle(engine::GameObject& object);
  // A recycled object of that name, activated under parent (null: a root);
  // none when the pool holds none.
  engine::GameObject* Take(std::string_view name, engine::GameObject* parent = nullptr);
  // Objects waiting in the pool.
  std::size_t Count() const;
};

}  // namespace rask
