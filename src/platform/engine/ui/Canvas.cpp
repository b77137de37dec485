/*
 * Fits a root canvas's rectangle to the engine's screen. Refresh does the layout and records the
 * size and factor it used, and Update compares against that record each frame so that a resized
 * screen is picked up. A nested canvas returns early and keeps its own rectangle.
 */
#include "platform/engine/ui/Canvas.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask::engine::ui {

void Canvas::SetScaleFactor(float factor) {
  if (factor > 0.0F) {
    scaleFactor = factor;
    Refresh();
  }
}

bool Canvas::IsRootCanvas() const {
  const GameObject* parent = GetGameObject().Parent();
  return parent == nullptr || parent->GetComponentInParent<Canvas>(true) == nullptr;
}

Canvas& Canvas::RootCanvas() {
  Canvas* root = this;
  // The walk does not stop at the first canvas found, so the outermost one wins.
  for (GameObject* o = GetGameObject().Parent(); o != nullptr; o = o->Parent()) {
    if (auto* c = o->GetComponent<Canvas>()) {
      root = c;
    }
  }
  return *root;
}

Vector2 Canvas::PixelSize() const {
  const ScreenSize& screen = GetEngine().GetScreen();
  return {static_cast<float>(screen.Width), static_cast<float>(screen.Height)};
}

Rect Canvas::PixelRect() const {
  const Vector2 size = PixelSize();
  return Rect{0.0F, 0.0F, size.x, size.y};
}

void Canvas::Refresh() {
  auto* rect = dynamic_cast<RectTransform*>(&GetTransform());
  if (rect == nullptr || !IsRootCanvas()) {
    return;
  }
  const Vector2 pixels = PixelSize();
  laidOutFor = pixels * scaleFactor;
  rect->SetAnchors(Vector2::Zero(), Vector2::Zero());
  rect->SetPivot({0.5F, 0.5F});
  // On a 1920x1080 screen with factor 2 the size is 960x540 units, which the scale below brings
  // back to full pixels.
  rect->SetSizeDelta(pixels / scaleFactor);
  rect->SetLocalScale({scaleFactor, scaleFactor, scaleFactor});
  rect->SetLocalRotation(Quaternion::Identity());
  rect->SetLocalPosition({pixels.x * 0.5F, pixels.y * 0.5F, 0.0F});
}

void Canvas::Update() {
  if (!(PixelSize() * scaleFactor == laidOutFor)) {
    Refresh();
  }
}

}  // namespace rask::engine::ui
