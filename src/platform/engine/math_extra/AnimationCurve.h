#pragma once
// A curve from real to real made of keys with in and out tangents, the way
// authored animation curves behave: cubic Hermite segments between keys and
// clamped ends (before the first key the curve holds the first value, after
// the last key the last value). Curves are plain values; copying one copies
// its keys.

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace rask::engine {

// One key of a curve. The tangents are slopes (value per unit of time) of the
// curve as it arrives at the key (InTangent) and as it leaves it (OutTangent).
// An infinite tangent on either side of a segment makes that segment a step:
// it holds the value of its first key until the next key.
struct Keyframe {
  float Time = 0.0F;
  float Value = 0.0F;
  float InTangent = 0.0F;
  float OutTangent = 0.0F;

  Keyframe() = default;
  Keyframe(float time, float value) : Time(time), Value(value) {}
  Keyframe(float time, float value, float inTangent, float outTangent)
      : Time(time), Value(value), InTangent(inTangent), OutTangent(outTangent) {}
};

class AnimationCurve {
 public:
  // An empty curve; it evaluates to 0 everywhere.
  AnimationCurve() = default;
  // Keys in any order; they are sorted by time. Of keys with the same time the
  // first one given is kept.
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // The two-key S-curve from (timeStart, valueStart) to (timeEnd, valueEnd)
  // with flat tangents; from (0, 0) to (1, 1) it is 3t² − 2t³.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // The straight line between two keys (tangents equal to its slope).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // One flat segment holding value between the two times.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // The curve's value at time. Never fails: empty → 0, one key → its value,
  // outside the keys → the nearest end's value.
  float Evaluate(float time) const;

  // Inserts a key in time order and returns its index, or -1 when a key with
  // the same time exists already (the curve is then unchanged).
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  // Replaces the key at index with key, keeping the keys in time order, and
  // returns the key's new index; -1 when index is out of range or another key
  // already sits at key's time (the curve is then unchanged).
  int MoveKey(std::size_t index, Keyframe key);
  // Removes the key at index; out of range does nothing and returns false.
  bool RemoveKey(std::size_t index);

  const std::vector<Keyframe>& Keys() const { return keys; }
  std::size_t Length() const { return keys.size(); }

 private:
  std::vector<Keyframe> keys;
};

}  // namespace rask::engine
