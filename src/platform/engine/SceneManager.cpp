/*
 * Keeps a list of scenes and at most one request to load one of them. Register checks and appends
 * entries, while both LoadScene overloads resolve theirs through Find and pass it to Request. That
 * records the choice and does not run the builder.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"

namespace rask::engine {

Status SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  if (buildIndex < 0) return MakeError(ErrorCode::Invalid, "a build index must not be negative");
  if (!builder) return MakeError(ErrorCode::Invalid, "scene '" + name + "' has no builder");
  // With duplicates of either key refused, the first match in Find is the only one.
  if (Find(buildIndex) != nullptr) {
    return MakeError(ErrorCode::Invalid, "build index " + std::to_string(buildIndex) + " is taken");
  }
  if (Find(std::string_view(name)) != nullptr) {
    return MakeError(ErrorCode::Invalid, "a scene named '" + name + "' exists already");
  }
  scenes.push_back(Entry{Scene{buildIndex, std::move(name)}, std::move(builder)});
  return Ok();
}

Status SceneManager::LoadScene(int buildIndex) {
  return Request(Find(buildIndex), std::to_string(buildIndex));
}

Status SceneManager::LoadScene(std::string_view name) { return Request(Find(name), std::string(name)); }

Status SceneManager::Request(const Entry* entry, const std::string& asked) {
  // An unknown scene returns before pending is touched, so an earlier request stays in force.
  if (entry == nullptr) {
    engine.GetLog().Error("Scene '" + asked + "' couldn't be loaded because it is not registered");
    return MakeError(ErrorCode::NotFound, "no scene '" + asked + "'");
  }
  // Kept as an index because a later Register may grow the vector and move its entries; the third
  // scene registered gives 2.
  pending = static_cast<std::size_t>(entry - scenes.data());
  return Ok();
}

std::optional<Scene> SceneManager::PendingScene() const {
  if (!pending) return std::nullopt;
  return scenes[*pending].Info;
}

const SceneManager::Entry* SceneManager::Find(int buildIndex) const {
  for (const Entry& e : scenes) {
    if (e.Info.BuildIndex == buildIndex) return &e;
  }
  return nullptr;
}

const SceneManager::Entry* SceneManager::Find(std::string_view name) const {
  for (const Entry& e : scenes) {
    if (e.Info.Name == name) return &e;
  }
  return nullptr;
}

// The pointer leads into scenes and goes stale when a later Register makes the vector grow.
const Scene* SceneManager::FindScene(std::string_view name) const {
  const Entry* e = Find(name);
  return e != nullptr ? &e->Info : nullptr;
}

const Scene* SceneManager::FindScene(int buildIndex) const {
  const Entry* e = Find(buildIndex);
  return e != nullptr ? &e->Info : nullptr;
}

}  // namespace rask::engine
