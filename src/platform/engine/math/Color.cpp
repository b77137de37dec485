/*
 * Converts colours between hex text, four bytes and four floats. A byte v maps to v / 255 and is
 * rounded on the way back, so each byte value survives the round trip.
 */
#include "platform/engine/math/Color.h"

#include <cmath>
#include <string>

namespace rask::engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Result<Color> Color::FromHtml(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  const std::size_t n = text.size();
  // The length check also bounds the loop below to the eight slots of digits.
  if (n != 3 && n != 6 && n != 8)
    return MakeError(ErrorCode::Invalid, "not a colour: '" + std::string(text) + "'");
  int digits[8] = {};
  for (std::size_t i = 0; i < n; ++i) {
    digits[i] = HexDigit(text[i]);
    if (digits[i] < 0) return MakeError(ErrorCode::Invalid, "not a colour: '" + std::string(text) + "'");
  }
  auto channel = [&](std::size_t i) {
    // The short form repeats each digit, and d * 16 + d is d * 17: "f" gives 255 like "ff", and
    // "8" gives 136 like "88".
    const int v = n == 3 ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
    return static_cast<float>(v) / 255.0F;
  };
  return Color(channel(0), channel(1), channel(2), n == 8 ? channel(3) : 1.0F);
}

Color32 Color32::FromColor(Color c) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0F)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color Color32::ToColor() const {
  return {static_cast<float>(r) / 255.0F, static_cast<float>(g) / 255.0F, static_cast<float>(b) / 255.0F,
          static_cast<float>(a) / 255.0F};
}

// The tolerance applies to each channel separately, alpha included.
bool Approximately(Color x, Color y, float tolerance) {
  return std::fabs(x.r - y.r) <= tolerance && std::fabs(x.g - y.g) <= tolerance &&
         std::fabs(x.b - y.b) <= tolerance && std::fabs(x.a - y.a) <= tolerance;
}

}  // namespace rask::engine
