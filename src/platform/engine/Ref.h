#pragma once
// Objects of the scene graph (game objects and components) and the weak
// reference to them. An object is owned by its engine; code that keeps one
// beyond the current call (an `Instance` cache, a found collaborator) keeps a
// Ref, which reads as null once the object has been destroyed, so a cache
// never hands out a dangling pointer.

#include <memory>
#include <type_traits>

namespace rask::engine {

class Object;

namespace detail {
// Shared between an object and the Refs to it; cleared when the object dies.
struct LifeToken {
  Object* target = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object() : life(std::make_shared<detail::LifeToken>(detail::LifeToken{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life->target = nullptr; }

  const std::shared_ptr<detail::LifeToken>& LifeToken() const { return life; }

 private:
  std::shared_ptr<detail::LifeToken> life;
};

// A weak reference to a GameObject or a component. Copyable; Get() is null for
// an empty Ref and for one whose object has been destroyed (at the end of the
// frame in which it was marked, or when its engine went away).
template <class T>
class Ref {
  static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs a scene-graph object");

 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* object)
      : life(object != nullptr ? object->LifeToken() : nullptr) {}  // NOLINT(google-explicit-constructor)
  Ref(T& object) : life(object.LifeToken()) {}                      // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

  // The object, or null when empty or destroyed.
  T* Get() const {
    if (!life || life->target == nullptr) return nullptr;
    return static_cast<T*>(life->target);
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset() { life.reset(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  std::shared_ptr<detail::LifeToken> life;
};

}  // namespace rask::engine
