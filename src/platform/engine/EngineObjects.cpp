// The object side of Engine: creation, activation, destruction, scene loads
// and searches.
#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/TaskScheduler.h"

namespace rask::engine {

namespace {
// Pre-order walk: a parent lands in out before its children, so DestroyNow runs the hooks from the
// top down.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectSubtree(*object.GetChild(i), out);
}
}  // namespace

GameObject& Engine::CreateGameObject(std::string name, GameObject* parent) {
  objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  // The reference outlives later growth of the list, because the vector moves only the owning
  // pointers and not the objects.
  GameObject& object = *objects.back();
  if (parent != nullptr) object.SetParent(parent, false);
  return object;
}

// A component on an inactive object is only listed here; RefreshHierarchy queues its activation
// once the object becomes active. RunUpdates passes over it until it has started.
void Engine::RegisterComponent(Component& component) {
  updateOrder.push_back(&component);
  if (component.owner->ActiveInHierarchy()) QueueActivation(component);
}

void Engine::QueueActivation(Component& component) {
  if (buildDepth == 0) {
    Activate(component);
    return;
  }
  // The flag keeps a component whose object is switched off and on again within one batch from
  // being queued twice.
  if (!component.pendingActivation) {
    component.pendingActivation = true;
    activationQueue.push_back(&component);
  }
}

// Awake runs at most once and does not depend on enabled, while OnEnable needs the component
// enabled too. An inactive object makes this return early with nothing recorded, so a later
// activation can still deliver both hooks.
void Engine::Activate(Component& c) {
  if (c.destroyed || c.markedForDestroy || !c.owner->ActiveInHierarchy()) return;
  if (!c.awoken) {
    // Set before the hook, so that an Awake which toggles its own object cannot re-enter and run
    // Awake a second time.
    c.awoken = true;
    Guarded(c, "Awake", [&c] { c.Awake(); });
  }
  // Awake may have disabled, deactivated or destroyed it.
  if (c.enabled && !c.enabledState && !c.markedForDestroy && c.owner->ActiveInHierarchy()) CallOnEnable(c);
}

void Engine::CallOnEnable(Component& c) {
  c.enabledState = true;
  // started is set for good by RunStarts, so disabling and enabling again later does not bring a
  // second Start. Queueing comes before the hook, so an exception in OnEnable does not cost the
  // component its Start.
  if (!c.started && !c.queuedForStart) {
    c.queuedForStart = true;
    startQueue.push_back(&c);
  }
  Guarded(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::CallOnDisable(Component& c) {
  c.enabledState = false;
  Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::RefreshHierarchy(GameObject& object) {
  // Flags first, for the whole subtree, so hooks see a consistent hierarchy.
  std::vector<GameObject*> changed;
  // An unchanged node ends the walk. With an active parent and a child whose own activeSelf is
  // false, switching the parent off leaves the child inactive as before, so nothing below it is
  // visited or notified.
  auto update = [&changed](auto& self, GameObject& o, bool parentActive) -> void {
    const bool now = o.activeSelf && parentActive;
    if (now == o.activeInHierarchy) return;  // its subtree is consistent already
    o.activeInHierarchy = now;
    changed.push_back(&o);
    for (GameObject* child : o.children) self(self, *child, now);
  };
  update(update, object, object.parent == nullptr || object.parent->activeInHierarchy);
  if (changed.empty()) return;
  // All entries changed in the same direction: nothing below an inactive object is active, so one
  // switch can only turn nodes on or only turn them off. The first entry therefore speaks for the
  // whole list.
  const bool nowActive = changed.front()->activeInHierarchy;
  for (GameObject* o : changed) {
    // A hook further up may have flipped the state back; deliver only what holds.
    if (o->activeInHierarchy != nowActive || o->destroyed) continue;
    // Indexed, because a hook may add components to this object and reallocate the vector.
    for (std::size_t i = 0; i < o->components.size(); ++i) {
      Component& c = *o->components[i];
      if (nowActive) {
        QueueActivation(c);
      } else {
        if (c.enabledState) CallOnDisable(c);
        // Outside the enabledState check, so tasks hosted by a disabled component stop as well.
        scheduler->StopAll(&c);
      }
    }
  }
}

// A zero, negative or NaN delay marks the object at once; the hooks and the freeing wait for
// DestroyMarked. With a positive delay the object stays unmarked, and searches still find it,
// until the timer fires.
void Engine::Destroy(GameObject& object, float delaySeconds) {
  if (object.markedForDestroy) return;
  if (delaySeconds > 0.0F) {
    // A Ref instead of a pointer, since the object may be destroyed by other means before the
    // delay has passed.
    Ref<GameObject> target(object);
    timers.Once(nullptr, {}, time.GameTime(), delaySeconds, [this, target] {
      if (GameObject* o = target.Get()) Destroy(*o);
    });
    return;
  }
  MarkForDestroy(object);
  destroyQueue.emplace_back(object);
}

void Engine::Destroy(Component& component) {
  if (component.markedForDestroy) return;
  component.markedForDestroy = true;
  componentDestroyQueue.emplace_back(component);
}

// Marks the components too, because RunStarts and RunUpdates test the component's own flag. That
// silences the whole subtree for the rest of the frame.
void Engine::MarkForDestroy(GameObject& object) {
  object.markedForDestroy = true;
  for (const auto& c : object.components) c->markedForDestroy = true;
  for (GameObject* child : object.children) MarkForDestroy(*child);
}

void Engine::DontDestroyOnLoad(GameObject& object) { object.Root().persistent = true; }

void Engine::DestroyMarked() {
  // OnDestroy may destroy more; keep going until nothing is marked.
  while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
    std::vector<Ref<Component>> components;
    // Swapping the queue out lets hooks call Destroy during the loop: their requests land in the
    // fresh queue and are handled by the next round.
    components.swap(componentDestroyQueue);
    for (const auto& ref : components) {
      if (Component* c = ref.Get(); c != nullptr && !c->destroyed && !c->owner->destroyed)
        DestroyComponentNow(*c);
    }
    std::vector<Ref<GameObject>> roots;
    roots.swap(destroyQueue);
    for (const auto& ref : roots) {
      // A child and its parent may both be queued; whichever comes second finds destroyed already
      // set and is skipped.
      if (GameObject* o = ref.Get(); o != nullptr && !o->destroyed) DestroyNow(*o);
    }
    BuryDestroyed();
  }
}

// Works in two passes. The first runs the hooks while the subtree is still linked; the second
// collects the nodes again and flags everything, including what the hooks added. Memory is not
// freed here but in BuryDestroyed.
void Engine::DestroyNow(GameObject& object) {
  MarkForDestroy(object);
  std::vector<GameObject*> nodes;
  CollectSubtree(object, nodes);
  for (GameObject* o : nodes) {
    for (std::size_t i = 0; i < o->components.size(); ++i) {
      Component& c = *o->components[i];
      c.markedForDestroy = true;
      if (c.enabledState) CallOnDisable(c);
      scheduler->StopAll(&c);
      // A component that never ran Awake gets no OnDestroy either.
      if (c.awoken && !c.destroyed) {
        c.destroyed = true;  // OnDestroy exactly once
        Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
      }
    }
  }
  // Hooks may have added children or components, or started tasks and timers.
  nodes.clear();
  CollectSubtree(object, nodes);
  for (GameObject* o : nodes) {
    for (const auto& c : o->components) {
      c->destroyed = true;
      c->enabledState = false;
      scheduler->StopAll(c.get());
      timers.CancelAll(c.get());
    }
    o->destroyed = true;
    o->markedForDestroy = true;
  }
  object.DetachFromParent();
}

void Engine::DestroyComponentNow(Component& c) {
  c.markedForDestroy = true;
  if (c.enabledState) CallOnDisable(c);
  scheduler->StopAll(&c);
  if (c.awoken && !c.destroyed) {
    c.destroyed = true;
    Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
  }
  // Covers components that never awoke. The second StopAll below catches tasks that OnDestroy
  // itself started.
  c.destroyed = true;
  scheduler->StopAll(&c);
  timers.CancelAll(&c);
  auto& list = c.owner->components;
  // Looked up only after the hooks, which may have changed the list. The component goes to the
  // graveyard instead of being freed, so pointers to it hold until BuryDestroyed.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    componentGraveyard.push_back(std::move(*it));
    list.erase(it);
  }
}

void Engine::BuryDestroyed() {
  // The queues are cleaned before anything is freed, because these checks read the components they
  // point to.
  std::erase_if(updateOrder, [](const Component* c) { return c->destroyed; });
  std::erase_if(startQueue, [](const Component* c) { return c == nullptr || c->destroyed; });
  // Entries are nulled, not erased, because an open BuildBatch remembers a position. With a mark
  // of 3, erasing entry 1 would shift the batch's first component to index 2, where its loop would
  // miss it.
  for (Component*& c : activationQueue) {
    if (c != nullptr && c->destroyed) c = nullptr;
  }
  for (auto& o : objects) {
    if (o->destroyed) objectGraveyard.push_back(std::move(o));
  }
  std::erase_if(objects, [](const auto& o) { return o == nullptr; });
  // Lone components first, while their objects still exist; then objects,
  // newest first, so children go before their parents.
  while (!componentGraveyard.empty()) {
    // Taken off the list before it is freed, so a destructor never runs while its own entry is
    // still in the vector.
    std::unique_ptr<Component> dead = std::move(componentGraveyard.back());
    componentGraveyard.pop_back();
    dead.reset();
  }
  while (!objectGraveyard.empty()) {
    std::unique_ptr<GameObject> dead = std::move(objectGraveyard.back());
    objectGraveyard.pop_back();
    dead.reset();
  }
}

void Engine::DestroyRoots(bool keepPersistent) {
  // Roots are gathered first, since OnDestroy may create objects and reallocate the list being
  // walked.
  std::vector<Ref<GameObject>> roots;
  for (const auto& o : objects) {
    if (o->parent == nullptr && !o->destroyed && !(keepPersistent && o->persistent)) roots.emplace_back(*o);
  }
  for (const auto& ref : roots) {
    if (GameObject* o = ref.Get(); o != nullptr && !o->destroyed) DestroyNow(*o);
  }
  BuryDestroyed();
}

void Engine::DeleteAllObjects() {
  // OnDestroy may create objects; a few rounds catch those, then give up on
  // hooks and free the rest.
  for (int round = 0; round < 4 && !objects.empty(); ++round) DestroyRoots(false);
  // Whatever is left is flagged without running hooks; BuryDestroyed frees only objects with
  // destroyed set.
  for (auto& o : objects) {
    for (const auto& c : o->components) {
      c->destroyed = true;
      scheduler->StopAll(c.get());
    }
    o->destroyed = true;
  }
  BuryDestroyed();
}

void Engine::ApplySceneLoad() {
  if (!scenes.pending) return;
  // Copied, and pending cleared, before any hook runs: a load requested by OnDestroy or by the
  // builder then stays pending for the next frame.
  const SceneManager::Entry entry = scenes.scenes[*scenes.pending];
  scenes.pending.reset();
  DestroyRoots(true);
  scenes.active = entry.Info;
  // Closes at the end of the function, so Awake and OnEnable run after the whole scene is built
  // and active names the new scene.
  BuildBatch batch(*this);
  entry.Build(*this);
}

GameObject* Engine::Instantiate(const Prefab& prefab, GameObject* parent) {
  if (!prefab.IsValid()) {
    log.Error("Instantiate: the template '" + prefab.Name() + "' is empty");
    return nullptr;
  }
  Scope scope(*this);
  // Declared after the scope, so it ends first and its hooks run with this engine current. By then
  // the parent is set, and Awake can rely on it.
  BuildBatch batch(*this);
  GameObject& root = prefab.build(*this);
  if (parent != nullptr) root.SetParent(parent, false);
  return &root;
}

GameObject* Engine::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                GameObject* parent) {
  if (!prefab.IsValid()) {
    log.Error("Instantiate: the template '" + prefab.Name() + "' is empty");
    return nullptr;
  }
  Scope scope(*this);
  BuildBatch batch(*this);
  GameObject& root = prefab.build(*this);
  if (parent != nullptr) root.SetParent(parent, false);
  // Set after parenting and before the batch ends, so Awake already sees the final position and
  // rotation.
  root.GetTransform().SetPosition(position);
  root.GetTransform().SetRotation(rotation);
  return &root;
}

Status Engine::RegisterPrefab(Prefab prefab) {
  if (!prefab.IsValid() || prefab.Name().empty()) return MakeError(ErrorCode::Invalid, "empty template");
  if (FindPrefab(prefab.Name()) != nullptr) {
    return MakeError(ErrorCode::Invalid, "a template named '" + prefab.Name() + "' exists already");
  }
  prefabs.push_back(std::move(prefab));
  return Ok();
}

// The pointer refers into prefabs and may dangle after the next successful RegisterPrefab.
const Prefab* Engine::FindPrefab(std::string_view name) const {
  for (const Prefab& p : prefabs) {
    if (p.Name() == name) return &p;
  }
  return nullptr;
}

GameObject* Engine::Instantiate(std::string_view prefabName, GameObject* parent) {
  const Prefab* prefab = FindPrefab(prefabName);
  if (prefab == nullptr) {
    log.Error("Instantiate: no template named '" + std::string(prefabName) + "'");
    return nullptr;
  }
  // Copy: the builder may register templates and move the list.
  const Prefab copy = *prefab;
  return Instantiate(copy, parent);
}

// Finds the leaf name first, then checks ancestors upwards. For "a/b/c" the leaf is "c", and rest
// "a/b" yields "b", then "a". A leading slash also requires the topmost match to be a root. Among
// several matches the earliest created wins; an empty path or "/" gives null.
GameObject* Engine::FindByPath(std::string_view path, bool activeOnly) const {
  const bool anchored = !path.empty() && path.front() == '/';
  if (anchored) path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const auto lastSlash = path.rfind('/');
  const std::string_view leaf = lastSlash == std::string_view::npos ? path : path.substr(lastSlash + 1);
  for (const auto& o : objects) {
    if (o->markedForDestroy || (activeOnly && !o->activeInHierarchy) || o->name != leaf) continue;
    // Walk up, matching the earlier segments.
    std::string_view rest =
        lastSlash == std::string_view::npos ? std::string_view{} : path.substr(0, lastSlash);
    const GameObject* at = o.get();
    bool match = true;
    while (!rest.empty()) {
      const auto slash = rest.rfind('/');
      const std::string_view segment = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(0, slash);
      at = at->parent;
      if (at == nullptr || at->name != segment) {
        match = false;
        break;
      }
    }
    if (match && anchored && at->parent != nullptr) match = false;
    if (match) return o.get();
  }
  return nullptr;
}

GameObject* Engine::Find(std::string_view nameOrPath) const { return FindByPath(nameOrPath, true); }

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects) {
    if (!o->markedForDestroy && o->activeInHierarchy && o->tag == tag) return o.get();
  }
  return nullptr;
}

// Results follow creation order, and the list is empty when nothing matches.
std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects) {
    if (!o->markedForDestroy && o->activeInHierarchy && o->tag == tag) out.push_back(o.get());
  }
  return out;
}

}  // namespace rask::engine
