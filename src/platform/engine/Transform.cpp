/*
 * Works out world-space values on demand by recursing up the chain of parents; nothing is cached
 * here, so a read costs more the deeper the object sits. The world setters go the other way: they
 * convert the value into the parent's space and hand it to the local setters, which store it and
 * call Changed().
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

namespace rask::engine {

namespace {
const Transform* ParentOf(const Transform& t) {
  const GameObject* p = t.GetGameObject().Parent();
  return p != nullptr ? &p->GetTransform() : nullptr;
}
// A zero scale has no inverse, so that axis yields 0 instead of infinity or NaN.
float SafeDivide(float a, float b) { return b != 0.0F ? a / b : 0.0F; }
}  // namespace

Vector3 Transform::Position() const {
  const Transform* p = ParentOf(*this);
  return p != nullptr ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = ParentOf(*this);
  SetLocalPosition(p != nullptr ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
  const Transform* p = ParentOf(*this);
  return p != nullptr ? p->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
  const Transform* p = ParentOf(*this);
  // World rotation is parent * local, so local is inverse(parent) * world. The product is not
  // commutative, so the order matters.
  SetLocalRotation(p != nullptr ? Quaternion::Inverse(p->Rotation()) * world : world);
}

Vector3 Transform::LossyScale() const {
  const Transform* p = ParentOf(*this);
  return p != nullptr ? Vector3::Scale(p->LossyScale(), localScale) : localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotate, then move. With scale 2, Euler(0, 90, 0) and position (0, 0, 5), local (1,
  // 0, 0) becomes (2, 0, 0), then (0, 0, -2), then (0, 0, 3).
  const Vector3 inParent = localPosition + localRotation * Vector3::Scale(localScale, local);
  const Transform* p = ParentOf(*this);
  return p != nullptr ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* p = ParentOf(*this);
  // Undoes TransformPoint in reverse, so the outermost ancestor is removed first and this object's
  // own scale last.
  const Vector3 inParent = p != nullptr ? p->InverseTransformPoint(world) : world;
  const Vector3 unrotated = Quaternion::Inverse(localRotation) * (inParent - localPosition);
  return {SafeDivide(unrotated.x, localScale.x), SafeDivide(unrotated.y, localScale.y),
          SafeDivide(unrotated.z, localScale.z)};
}

void Transform::Translate(Vector3 translation, bool worldSpace) {
  // A local translation is rotated but not scaled, so its length is in world units.
  SetPosition(Position() + (worldSpace ? translation : TransformDirection(translation)));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace) {
  const Quaternion turn = Quaternion::Euler(eulerDegrees);
  if (worldSpace) {
    // A factor on the left is applied last, about the world axes; on the right it is applied
    // first, about the object's own axes.
    SetRotation(turn * Rotation());
  } else {
    SetLocalRotation(localRotation * turn);
  }
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
  const Vector3 forward = worldTarget - Position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation is kept.
  if (forward.SqrMagnitude() < 1e-12F) return;
  SetRotation(Quaternion::LookRotation(forward, worldUp));
}

Transform* Transform::Parent() const {
  GameObject* p = owner->Parent();
  return p != nullptr ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner->SetParent(parent != nullptr ? &parent->GetGameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::ChildCount() const { return owner->ChildCount(); }

Transform* Transform::GetChild(std::size_t index) const {
  GameObject* child = owner->GetChild(index);
  return child != nullptr ? &child->GetTransform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* found = owner->FindChild(path);
  return found != nullptr ? &found->GetTransform() : nullptr;
}

}  // namespace rask::engine
