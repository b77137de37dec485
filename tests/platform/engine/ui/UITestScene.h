#pragma once
// A small UI fixture: an engine with an 800 x 600 screen and one overlay
// canvas, and helpers that add elements to it.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIFactory.h"

namespace rask::engine::ui {

struct UITestScene {
  UITestScene() {
    engine.GetScreen() = ScreenSize{800, 600};
    canvas = &CreateCanvas(engine, "Canvas");
  }

  // An element of size at anchoredPosition (from the centre of its parent).
  GameObject& Element(const std::string& name, Vector2 size, Vector2 at, GameObject* parent = nullptr) {
    return CreateUIObject(engine, name, parent != nullptr ? *parent : *canvas, size, at);
  }
  template <class T>
  T& With(const std::string& name, Vector2 size, Vector2 at, GameObject* parent = nullptr) {
    return Element(name, size, at, parent).AddComponent<T>();
  }

  Engine engine;
  GameObject* canvas = nullptr;
};

}  // namespace rask::engine::ui
