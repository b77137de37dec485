/*
 * Supplies the vector arithmetic that the transform and quaternion code is built on. Binary
 * operators and the static helpers return new values, while the compound operators change the
 * vector in place. Normalized turns vectors that are too short into exactly zero, and the
 * quaternion code tests for that zero to detect a missing direction. The Lerp functions clamp t
 * and delegate to their Unclamped forms.
 */
#pragma once
// 2D and 3D vectors of floats. The 3D space is left-handed like a game
// engine's: +x right, +y up, +z forward. Plain values, no allocation.

#include <cmath>

#include "platform/engine/math/Mathf.h"

namespace rask::engine {

struct Vector2 {
  float x = 0.0F;
  float y = 0.0F;

  constexpr Vector2() = default;
  constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

  static constexpr Vector2 Zero() { return {0.0F, 0.0F}; }
  static constexpr Vector2 One() { return {1.0F, 1.0F}; }
  static constexpr Vector2 Up() { return {0.0F, 1.0F}; }
  static constexpr Vector2 Right() { return {1.0F, 0.0F}; }

  // Needs no square root, so it is the cheaper choice for comparing lengths; compare it with the
  // square of the limit.
  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // The unit vector in the same direction; zero for a (nearly) zero vector.
  Vector2 Normalized() const {
    const float m = Magnitude();
    // The threshold also keeps the division away from zero: a length of 0.000005 gives Zero().
    return m > 1e-5F ? Vector2(x / m, y / m) : Zero();
  }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }
  // A t outside 0..1 continues past the ends: from 0 to 10, t = 1.5 gives 15.
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // Multiplies axis by axis and returns a vector; Dot is the one that sums the products.
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Does not check s: a zero divisor gives infinities, or NaN for components that are zero.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Exact comparison; use Approximately for results of arithmetic.
  constexpr bool operator==(const Vector2&) const = default;
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// Whole-number pair without arithmetic of its own; being integers, its components compare exactly
// without a tolerance.
struct Vector2Int {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const Vector2Int&) const = default;
};

struct Vector3 {
  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;

  constexpr Vector3() = default;
  constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
  // Implicit on purpose of use: a Vector2 can be passed where a Vector3 is expected. The way back
  // drops z and has to be written out with XY().
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}  // NOLINT(google-explicit-constructor): z = 0

  static constexpr Vector3 Zero() { return {0.0F, 0.0F, 0.0F}; }
  static constexpr Vector3 One() { return {1.0F, 1.0F, 1.0F}; }
  static constexpr Vector3 Up() { return {0.0F, 1.0F, 0.0F}; }
  static constexpr Vector3 Down() { return {0.0F, -1.0F, 0.0F}; }
  static constexpr Vector3 Right() { return {1.0F, 0.0F, 0.0F}; }
  static constexpr Vector3 Left() { return {-1.0F, 0.0F, 0.0F}; }
  static constexpr Vector3 Forward() { return {0.0F, 0.0F, 1.0F}; }
  static constexpr Vector3 Back() { return {0.0F, 0.0F, -1.0F}; }

  constexpr Vector2 XY() const { return {x, y}; }
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // The unit vector in the same direction; zero for a (nearly) zero vector.
  Vector3 Normalized() const {
    const float m = Magnitude();
    return m > 1e-5F ? Vector3(x / m, y / m, z / m) : Zero();
  }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Perpendicular to both inputs, and zero when they are parallel or either is zero. Swapping the
  // operands flips the sign; Cross(Up(), Forward()) is Right(), which Quaternion::LookRotation
  // relies on.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).Magnitude(); }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    const Vector3 d(target.x - current.x, target.y - current.y, target.z - current.z);
    const float m = d.Magnitude();
    // Returning target itself lets repeated calls arrive exactly, without overshooting. The zero
    // test matters for a negative maxDistance, where the first condition fails and the division
    // below would be by zero.
    if (m <= maxDistance || m == 0.0F) return target;
    // From the origin to (3, 0, 4) with maxDistance 1, m is 5 and k is 0.2, giving (0.6, 0, 0.8).
    // A negative maxDistance moves away from target.
    const float k = maxDistance / m;
    return {current.x + d.x * k, current.y + d.y * k, current.z + d.z * k};
  }
  // Component-wise product.
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Angle between two directions in degrees, 0..180; 0 when either is zero.
  static float Angle(Vector3 from, Vector3 to) {
    // One square root of the product gives the product of both lengths, so the inputs need not be
    // unit vectors.
    const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15F) return 0.0F;
    // Rounding can push the cosine just past 1 for parallel vectors, and acos would then return
    // NaN. For (1, 0, 0) and (1, 1, 0) the cosine is 0.7071, which gives 45 degrees.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0F, 1.0F)) * Mathf::Rad2Deg;
  }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // As with Vector2, a zero divisor is not caught.
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Exact comparison; use Approximately for results of arithmetic.
  constexpr bool operator==(const Vector3&) const = default;
};
// Lets the scalar stand on the left; the member operator covers only v * s.
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// The tolerance is absolute and applies per component, not to the distance, so for large
// coordinates the default may be finer than the spacing between floats.
inline bool Approximately(Vector2 a, Vector2 b, float tolerance = 1e-4F) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}
inline bool Approximately(Vector3 a, Vector3 b, float tolerance = 1e-4F) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance;
}

}  // namespace rask::engine
