#include "platform/engine/math_extra/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rask::engine {
namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; }

// Cubic Hermite between two keys. The tangents are slopes per unit of time,
// so they are scaled by the segment's length to become the basis' end
// derivatives over the unit parameter s.
float Hermite(const Keyframe& a, const Keyframe& b, float time) {
  if (std::isinf(a.OutTangent) || std::isinf(b.InTangent)) {
    return a.Value;
  }
  const float span = b.Time - a.Time;
  const float s = (time - a.Time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0F * s3 - 3.0F * s2 + 1.0F;
  const float h10 = s3 - 2.0F * s2 + s;
  const float h01 = -2.0F * s3 + 3.0F * s2;
  const float h11 = s3 - s2;
  return h00 * a.Value + h10 * span * a.OutTangent + h01 * b.Value + h11 * span * b.InTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> initial)
    : AnimationCurve(std::vector<Keyframe>(initial)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> initial) : keys(std::move(initial)) {
  // A key whose time is not a number has no place on the time axis.
  std::erase_if(keys, [](const Keyframe& k) { return std::isnan(k.Time); });
  std::stable_sort(keys.begin(), keys.end(), EarlierKey);
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.Time == b.Time; }),
             keys.end());
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return AnimationCurve{Keyframe(timeStart, valueStart, 0.0F, 0.0F), Keyframe(timeEnd, valueEnd, 0.0F, 0.0F)};
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  const float span = timeEnd - timeStart;
  const float slope = span == 0.0F ? 0.0F : (valueEnd - valueStart) / span;
  return AnimationCurve{Keyframe(timeStart, valueStart, slope, slope),
                        Keyframe(timeEnd, valueEnd, slope, slope)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve{Keyframe(timeStart, value), Keyframe(timeEnd, value)};
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) {
    return 0.0F;
  }
  if (std::isnan(time) || time <= keys.front().Time) {
    return keys.front().Value;
  }
  if (time >= keys.back().Time) {
    return keys.back().Value;
  }
  // First key strictly after time; the segment starts at the key before it.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.Time; });
  return Hermite(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(Keyframe key) {
  if (std::isnan(key.Time)) {
    return -1;
  }
  const auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierKey);
  if (at != keys.end() && at->Time == key.Time) {
    return -1;
  }
  // The index is taken before inserting: insert may move the storage.
  const auto index = at - keys.begin();
  keys.insert(at, key);
  return static_cast<int>(index);
}

int AnimationCurve::MoveKey(std::size_t index, Keyframe key) {
  if (index >= keys.size() || std::isnan(key.Time)) {
    return -1;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i != index && keys[i].Time == key.Time) {
      return -1;
    }
  }
  keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
  return AddKey(key);
}

bool AnimationCurve::RemoveKey(std::size_t index) {
  if (index >= keys.size()) {
    return false;
  }
  keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

}  // namespace rask::engine
