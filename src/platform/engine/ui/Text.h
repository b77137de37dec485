#pragma once
// A text label. The text is shown as it stands (rich-text tags included).

#include <string>

#include "platform/engine/ui/Graphic.h"

namespace rask::engine::ui {

class Text : public Graphic {
 public:
  Text() { TintColor = Color(0.196F, 0.196F, 0.196F, 1.0F); }
  explicit Text(std::string initial) : Text() { text = std::move(initial); }

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }
  int FontSize = 14;

 private:
  std::string text;
};

}  // namespace rask::engine::ui
