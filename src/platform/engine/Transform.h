#pragma once
// Position, rotation and scale of a game object relative to its parent. The
// hierarchy itself lives on GameObject; Transform reads the parent's
// transform to answer in world space. A UI object may use a subclass
// (GameObject::UseTransform<RectTransform>()).

#include <cstddef>
#include <string_view>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector.h"

namespace rask::engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& object) : owner(&object) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  virtual ~Transform() = default;

  GameObject& GetGameObject() const { return *owner; }

  Vector3 LocalPosition() const { return localPosition; }
  void SetLocalPosition(Vector3 p) {
    localPosition = p;
    Changed();
  }
  Quaternion LocalRotation() const { return localRotation; }
  void SetLocalRotation(Quaternion q) {
    localRotation = q.Normalized();
    Changed();
  }
  Vector3 LocalScale() const { return localScale; }
  void SetLocalScale(Vector3 s) {
    localScale = s;
    Changed();
  }
  Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  // World space.
  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Quaternion Rotation() const;
  void SetRotation(Quaternion world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  // The world scale ignoring any skew that rotated parents introduce.
  Vector3 LossyScale() const;

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  // Local point → world point, and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  // Directions: rotation only.
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }

  // Moves by translation in local axes (worldSpace false) or world axes.
  void Translate(Vector3 translation, bool worldSpace = false);
  // Turns by Euler angles about local axes (worldSpace false) or world axes.
  void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());

  // Hierarchy (forwarded to the game object).
  Transform* Parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t ChildCount() const;
  Transform* GetChild(std::size_t index) const;
  // A descendant by name or "a/b/c" path of names; null when absent.
  Transform* Find(std::string_view path) const;

 protected:
  // Called after any local value changed; subclasses keep derived state here.
  virtual void Changed() {}

 private:
  GameObject* owner;
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::One();
};

}  // namespace rask::engine
