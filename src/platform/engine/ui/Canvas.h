#pragma once
// A screen-space overlay canvas: the root of a UI tree drawn over the game.
// Its layout rectangle covers the engine's screen, so world positions under
// it are screen pixels (origin bottom-left); canvas units are pixels divided
// by the scale factor. A canvas nested under another one keeps its own layout and
// only groups its graphics for drawing and raycasts.

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/world/Rect.h"

namespace rask::engine::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  // Only overlay canvases are laid out against the screen; the other modes
  // are kept for authored data and behave like an overlay here.
  RenderMode Mode = RenderMode::ScreenSpaceOverlay;
  // Canvases with a higher order are drawn later, so their hits come first.
  int SortingOrder = 0;

  float ScaleFactor() const { return scaleFactor; }
  // Canvas units per screen pixel become 1 / factor; non-positive is ignored.
  void SetScaleFactor(float factor);

  bool IsRootCanvas() const;
  Canvas& RootCanvas();
  // The screen the canvas covers, in pixels.
  Vector2 PixelSize() const;
  Rect PixelRect() const;

  // Lays the root rectangle out over the screen again (done at enable and
  // whenever the screen size or the scale factor changed).
  void Refresh();

 protected:
  void Awake() override { Refresh(); }
  void OnEnable() override { Refresh(); }
  void Update() override;

 private:
  float scaleFactor = 1.0F;
  Vector2 laidOutFor{-1.0F, -1.0F};
};

}  // namespace rask::engine::ui
