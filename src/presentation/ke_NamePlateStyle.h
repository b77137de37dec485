#pragma once
// The look of the name plates above players, read by the framework's name
// plate drawer.

#include <memory>
#include <optional>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/world/Texture.h"

namespace rask {

// A text style of the immediate-mode interface the plates are drawn with.
struct NamePlateTextStyle {
  int FontSize = 12;
  engine::Color TextColor = engine::Color::White();
  bool Bold = false;
};

struct ke_NamePlateStyle {
  std::optional<NamePlateTextStyle> style;
  std::shared_ptr<engine::Texture> IndicatorIcon;
  float IndicatorIconSize = 15.0F;
  std::shared_ptr<engine::Texture> HealthBarTexture;
  float HealthBarThickness = 7.0F;
  engine::Color HealthBackColor{0.0F, 0.0F, 0.0F, 0.5F};
  engine::Color HealthBarColor{0.0F, 1.0F, 0.0F, 0.9F};
  engine::Vector2 HealthBackOffset{0.0F, 0.0F};
  std::shared_ptr<engine::Texture> TalkingIcon;
};

}  // namespace rask
