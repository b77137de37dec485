/*
 * Blending, tinting and adding are done on the float form and do not clamp their results, which
 * may therefore leave 0..1; converting to Color32 forces them back into range. Both forms start as
 * opaque black. Text that cannot be parsed comes back as an error in the Result, not as a
 * substitute colour.
 */
#pragma once
// Colours as four floats 0..1 (red, green, blue, alpha), and the 8-bit form.

#include <cstdint>
#include <string_view>

#include "platform/common/Result.h"
#include "platform/engine/math/Mathf.h"

namespace rask::engine {

struct Color {
  float r = 0.0F;
  float g = 0.0F;
  float b = 0.0F;
  float a = 1.0F;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0F)
      : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1.0F, 1.0F, 1.0F, 1.0F}; }
  static constexpr Color Black() { return {0.0F, 0.0F, 0.0F, 1.0F}; }
  static constexpr Color Red() { return {1.0F, 0.0F, 0.0F, 1.0F}; }
  static constexpr Color Green() { return {0.0F, 1.0F, 0.0F, 1.0F}; }
  static constexpr Color Blue() { return {0.0F, 0.0F, 1.0F, 1.0F}; }
  // Green is 235/255 and blue 4/255, so this differs from a plain (1, 1, 0).
  static constexpr Color Yellow() { return {1.0F, 0.92156863F, 0.015686275F, 1.0F}; }
  static constexpr Color Cyan() { return {0.0F, 1.0F, 1.0F, 1.0F}; }
  static constexpr Color Magenta() { return {1.0F, 0.0F, 1.0F, 1.0F}; }
  static constexpr Color Gray() { return {0.5F, 0.5F, 0.5F, 1.0F}; }
  // Black with zero alpha, so fading to it darkens as well: halfway from White is 0.5 in all four
  // channels.
  static constexpr Color Clear() { return {0.0F, 0.0F, 0.0F, 0.0F}; }

  // A t outside 0..1 extrapolates: from 0.2 to 0.6 at t = 2 gives 1.0.
  static Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

  // "#RGB", "#RRGGBB", "#RRGGBBAA" (the "#" optional, hex digits either case).
  static Result<Color> FromHtml(std::string_view text);

  // Component-wise product (tinting).
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Alpha is scaled too, so halving an opaque colour also makes it half transparent.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  // Exact comparison; use Approximately for results of arithmetic.
  constexpr bool operator==(const Color&) const = default;
};

struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  // Each component clamped to 0..1 and rounded to the nearest step.
  static Color32 FromColor(Color c);
  Color ToColor() const;
  constexpr bool operator==(const Color32&) const = default;
};

bool Approximately(Color x, Color y, float tolerance = 1e-4F);

}  // namespace rask::engine
