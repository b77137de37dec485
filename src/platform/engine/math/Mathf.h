#pragma once
// Scalar helpers shared by the math types and by game code: clamping,
// interpolation and angle conversion, with the conventions game scripts
// expect (angles in degrees, Lerp clamps its parameter).

#include <algorithm>
#include <cmath>

namespace rask::engine {

namespace Mathf {

inline constexpr float Pi = 3.14159265358979323846F;
inline constexpr float Deg2Rad = Pi / 180.0F;
inline constexpr float Rad2Deg = 180.0F / Pi;
inline constexpr float Epsilon = 1e-6F;

inline float Clamp(float value, float low, float high) {
  // Checked in this order so that a reversed range still yields one of its ends.
  if (value < low) return low;
  if (value > high) return high;
  return value;
}
inline int Clamp(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}
inline float Clamp01(float value) { return Clamp(value, 0.0F, 1.0F); }

inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where value lies between a and b, 0..1; 0 when a equals b.
inline float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0F;
  return Clamp01((value - a) / (b - a));
}
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}
// Hermite 3t² − 2t³ between from and to.
inline float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3.0F - 2.0F * t);
  return LerpUnclamped(from, to, t);
}
// True when a and b differ by no more than a small relative tolerance.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6F * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0F);
}
// Wraps t into 0..length.
inline float Repeat(float t, float length) {
  if (length == 0.0F) return 0.0F;
  return Clamp(t - std::floor(t / length) * length, 0.0F, length);
}
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0F);
  return length - std::fabs(t - length);
}
// Shortest difference between two angles in degrees, -180..180.
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0F);
  if (delta > 180.0F) delta -= 360.0F;
  return delta;
}
inline float Sign(float value) { return value >= 0.0F ? 1.0F : -1.0F; }

}  // namespace Mathf

}  // namespace rask::engine
