#pragma once
// Rotations as unit quaternions (x, y, z, w). Euler angles are in degrees and
// follow the game-engine convention: a rotation by Euler(x, y, z) turns about
// z first, then x, then y (all about the fixed axes), so Euler(0, 90, 0) turns
// forward (+z) into right (+x) and Euler(90, 0, 0) turns forward into down.

#include "platform/engine/math/Vector.h"

namespace rask::engine {

struct Quaternion {
  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;
  float w = 1.0F;

  constexpr Quaternion() = default;
  constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
      : x(xValue), y(yValue), z(zValue), w(wValue) {}

  static constexpr Quaternion Identity() { return {0.0F, 0.0F, 0.0F, 1.0F}; }
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // A turn of angleDegrees about axis (normalised here; a zero axis gives identity).
  static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
  // The rotation that turns +z to forward with +y as close to up as possible;
  // identity for a zero forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // The shortest rotation turning direction from into direction to.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);

  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees (0..180) between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  static Quaternion Inverse(Quaternion q);
  static Quaternion Normalize(Quaternion q);

  // Component blend along the shorter arc, then normalised; t clamped to 0..1.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // Constant-speed interpolation along the shorter arc; t clamped to 0..1.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Turns from toward to by at most maxDegrees.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

  Quaternion Normalized() const { return Normalize(*this); }
  // Euler angles in degrees, each in 0..360, such that Euler(EulerAngles()) is
  // this rotation.
  Vector3 EulerAngles() const;
  // The angle in degrees (0..360) and the unit axis of this rotation.
  void ToAngleAxis(float& angleDegrees, Vector3& axis) const;

  // Applies rhs first, then this.
  Quaternion operator*(Quaternion rhs) const;
  // Rotates a vector.
  Vector3 operator*(Vector3 v) const;
  constexpr bool operator==(const Quaternion&) const = default;
};

// True when both describe the same rotation within tolerance (q and -q are equal).
bool Approximately(Quaternion a, Quaternion b, float tolerance = 1e-4F);

}  // namespace rask::engine
