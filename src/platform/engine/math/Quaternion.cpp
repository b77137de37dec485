/*
 * Builds, combines, blends and converts rotations. Input without a usable length or direction
 * falls back to identity instead of dividing by zero. Since q and -q are the same rotation,
 * comparisons take the absolute dot product and blends flip one side first. EulerAngles inverts
 * the exact turn order used by Euler, so the two must change together. RotateTowards builds on
 * Angle and SlerpUnclamped, which hands nearly equal rotations to LerpUnclamped.
 */
#include "platform/engine/math/Quaternion.h"

#include <cmath>

namespace rask::engine {

namespace {
// Brings a finite angle into 0 up to but not including 360: -90 gives 270 and 720 gives 0. fmod
// keeps the sign of its input, hence the addition for negative results.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0F);
  if (d < 0.0F) d += 360.0F;
  // fmod of a value a hair below 0 can round to 360 after the addition.
  if (d >= 360.0F) d -= 360.0F;
  return d;
}
}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  // A quaternion stores the sine and cosine of half the angle: 90 degrees about y is (0, 0.7071,
  // 0, 0.7071).
  const float hx = xDegrees * Mathf::Deg2Rad * 0.5F;
  const float hy = yDegrees * Mathf::Deg2Rad * 0.5F;
  const float hz = zDegrees * Mathf::Deg2Rad * 0.5F;
  const Quaternion qx(std::sin(hx), 0.0F, 0.0F, std::cos(hx));
  const Quaternion qy(0.0F, std::sin(hy), 0.0F, std::cos(hy));
  const Quaternion qz(0.0F, 0.0F, std::sin(hz), std::cos(hz));
  // z first, then x, then y.
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
  const Vector3 n = axis.Normalized();
  // The exact test is enough because Normalized returns exactly zero for vectors that are too
  // short.
  if (n.SqrMagnitude() == 0.0F) return Identity();
  const float half = angleDegrees * Mathf::Deg2Rad * 0.5F;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0F) return Identity();
  // In this left-handed space up × forward is right; swapping the operands would turn right into
  // left.
  Vector3 r = Vector3::Cross(up, f).Normalized();
  if (r.SqrMagnitude() == 0.0F) {
    // Up parallel to forward: any perpendicular right will do.
    r = Vector3::Cross(std::fabs(f.y) < 0.99F ? Vector3::Up() : Vector3::Right(), f).Normalized();
  }
  // f and r are perpendicular unit vectors, so u needs no normalising. It replaces the given up,
  // which need not be perpendicular to forward.
  const Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix; convert it to a quaternion.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times one component (here s = 4w), chosen large enough to keep the
  // division accurate. A half turn about y has diagonal -1, 1, -1 and trace -1, so it takes the
  // m11 branch: s = 4, y = 1, w = 0.
  if (trace > 0.0F) {
    const float s = std::sqrt(trace + 1.0F) * 2.0F;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25F * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0F + m00 - m11 - m22) * 2.0F;
    q = {0.25F * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0F + m11 - m00 - m22) * 2.0F;
    q = {(m01 + m10) / s, 0.25F * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0F + m22 - m00 - m11) * 2.0F;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25F * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.Normalized();
  const Vector3 b = to.Normalized();
  if (a.SqrMagnitude() == 0.0F || b.SqrMagnitude() == 0.0F) return Identity();
  const float d = Vector3::Dot(a, b);
  // Near a half turn both the cross product and 1 + d approach zero, so they no longer give an
  // axis.
  if (d < -0.999999F) {
    // Opposite: half a turn about any axis perpendicular to from.
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    // The first cross product vanishes when from lies along x; up is then perpendicular to it.
    if (axis.SqrMagnitude() < 1e-6F) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0F, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), which is the half-angle
  // quaternion times a common factor that normalising removes. Right to up gives (0, 0, 1, 1),
  // which is 90 degrees about z.
  return Quaternion(c.x, c.y, c.z, 1.0F + d).Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  // The dot product is the cosine of half the angle. acos magnifies rounding errors near 1, so
  // angles below about 0.16 degrees count as 0.
  return d > 1.0F - 1e-6F ? 0.0F : 2.0F * std::acos(Mathf::Clamp(d, 0.0F, 1.0F)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(Quaternion q) {
  const float n = Dot(q, q);
  if (n == 0.0F) return Identity();
  // Dividing by the squared length makes this a true inverse for quaternions that are not unit
  // length too.
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
  const float m = std::sqrt(Dot(q, q));
  if (m < 1e-12F) return Identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  // q and -q are the same rotation; blend toward the nearer one.
  if (Dot(a, b) < 0.0F) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize(
      {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  a = a.Normalized();
  b = b.Normalized();
  float d = Dot(a, b);
  if (d < 0.0F) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Leaving here also keeps sin(theta) below well away from zero.
  if (d > 0.9995F) return LerpUnclamped(a, b, t);  // nearly equal: the blend is exact enough
  const float theta = std::acos(Mathf::Clamp(d, -1.0F, 1.0F));
  const float s = std::sin(theta);
  // At t = 0 the weights are 1 and 0. For rotations 90 degrees apart theta is 45 degrees, and t =
  // 0.5 gives both weights 0.5412.
  const float wa = std::sin((1.0F - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  const float angle = Angle(from, to);
  // Returns the exact target and avoids dividing by a zero angle.
  if (angle == 0.0F) return to;
  // With 90 degrees left and a limit of 30, t is 1/3. A negative limit gives a negative t and
  // turns away from to.
  return SlerpUnclamped(from, to, std::min(1.0F, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
  const Quaternion q = Normalized();
  // Rows of the rotation matrix R = Ry · Rx · Rz that the angles come from.
  const float r01 = 2.0F * (q.x * q.y - q.z * q.w);
  const float r00 = 1.0F - 2.0F * (q.y * q.y + q.z * q.z);
  const float r02 = 2.0F * (q.x * q.z + q.y * q.w);
  const float r10 = 2.0F * (q.x * q.y + q.z * q.w);
  const float r11 = 1.0F - 2.0F * (q.x * q.x + q.z * q.z);
  // For this turn order r12 is -sin(x). r02 and r22 are the sine and cosine of y times cos(x), and
  // r10 and r11 the same for z, so atan2 cancels the common factor.
  const float r12 = 2.0F * (q.y * q.z - q.x * q.w);
  const float r22 = 1.0F - 2.0F * (q.x * q.x + q.y * q.y);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  const float sx = Mathf::Clamp(-r12, -1.0F, 1.0F);
  float ax = std::asin(sx);
  float ay;
  float az;
  if (std::fabs(sx) < 0.99999F) {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {
    // Looking straight up or down: y and z turn about the same axis; put it all in y.
    az = 0.0F;
    // Only y - z (looking down) or y + z (looking up) can be recovered here: Euler(90, 30, 10)
    // reads back as (90, 20, 0), the same rotation.
    ay = sx > 0.0F ? std::atan2(r01, r00) : std::atan2(-r01, r00);
    ax = sx > 0.0F ? Mathf::Pi / 2.0F : -Mathf::Pi / 2.0F;
  }
  return {Wrap360(ax * Mathf::Rad2Deg), Wrap360(ay * Mathf::Rad2Deg), Wrap360(az * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
  Quaternion q = Normalized();
  const float cw = Mathf::Clamp(q.w, -1.0F, 1.0F);
  angleDegrees = 2.0F * std::acos(cw) * Mathf::Rad2Deg;
  const float s = std::sqrt(1.0F - cw * cw);
  // s is the sine of half the angle. Near zero there is no turn to take an axis from, so an
  // arbitrary unit axis is returned.
  axis = s < 1e-6F ? Vector3::Right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::operator*(Quaternion r) const {
  return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
          w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q×v) + 2q×(q×v), with q the vector part.
  const Vector3 u(x, y, z);
  // Holds only for unit quaternions; the length is not corrected here. For 90 degrees about y and
  // v = (0, 0, 1), t is (1.4142, 0, 0) and the result is (1, 0, 0).
  const Vector3 t = Vector3::Cross(u, v) * 2.0F;
  return v + t * w + Vector3::Cross(u, t);
}

bool Approximately(Quaternion a, Quaternion b, float tolerance) {
  // The tolerance applies to the cosine of half the angle, not to degrees: the default 1e-4
  // accepts rotations about 1.6 degrees apart.
  return std::fabs(Quaternion::Dot(a.Normalized(), b.Normalized())) >= 1.0F - tolerance;
}

}  // namespace rask::engine
