#pragma once
// Scenes registered by build index and name, each with a builder that creates
// its objects. A load takes effect at the start of the next frame (the first
// phase of Engine::Step): every object not marked DontDestroyOnLoad is
// destroyed (OnDisable, OnDestroy), then the builder runs and its objects are
// awoken and enabled together; they Start in the same frame. Asking again
// before that frame replaces the earlier request; loading the active scene
// reloads it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "platform/engine/Scene.h"

namespace rask::engine {

class Engine;

class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;

  // Invalid when the index is negative or the index or name is taken.
  Status Register(int buildIndex, std::string name, Builder builder);
  // NotFound (and an error in the log) for a scene that is not registered.
  Status LoadScene(int buildIndex);
  Status LoadScene(std::string_view name);

  // The scene loaded last; invalid before the first load.
  const Scene& ActiveScene() const { return active; }
  bool HasPendingLoad() const { return pending.has_value(); }
  std::optional<Scene> PendingScene() const;
  const Scene* FindScene(std::string_view name) const;
  const Scene* FindScene(int buildIndex) const;
  std::size_t SceneCount() const { return scenes.size(); }

 private:
  friend class Engine;
  struct Entry {
    Scene Info;
    Builder Build;
  };
  explicit SceneManager(Engine& owner) : engine(owner) {}
  Status Request(const Entry* entry, const std::string& asked);
  const Entry* Find(int buildIndex) const;
  const Entry* Find(std::string_view name) const;

  Engine& engine;
  std::vector<Entry> scenes;
  std::optional<std::size_t> pending;
  Scene active;
};

}  // namespace rask::engine
