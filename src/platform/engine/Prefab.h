#pragma once
// An object template: a named function that builds an object (with children
// and components) and returns its root. Instantiating runs the builder in a
// build batch: fields set by the builder are in place before the new
// components' Awake and OnEnable run, which happens before Instantiate returns.

#include <functional>
#include <string>
#include <utility>

namespace rask::engine {

class Engine;
class GameObject;

class Prefab {
 public:
  using Builder = std::function<GameObject&(Engine&)>;

  Prefab() = default;
  Prefab(std::string prefabName, Builder builder) : name(std::move(prefabName)), build(std::move(builder)) {}

  const std::string& Name() const { return name; }
  // False for an empty template (a reference the game's authors left unset).
  bool IsValid() const { return static_cast<bool>(build); }

 private:
  friend class Engine;
  std::string name;
  Builder build;
};

}  // namespace rask::engine
