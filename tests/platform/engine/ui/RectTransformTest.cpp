/*
 * Checks how anchors, pivot, size delta and anchored position turn into a rectangle on an 800 by
 * 600 screen, and how changes to one of them affect the others. World coordinates equal screen
 * pixels here, with the origin at the bottom left, so the expected positions can be worked out by
 * hand. The last test covers the canvas's own size under a scale factor and after a change of
 * screen size.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"

namespace rask::engine::ui {
namespace {

// One row of the layout table: the first five vectors are what is set, the last three what must
// come out.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin;
  Vector2 anchorMax;
  Vector2 pivot;
  Vector2 sizeDelta;
  Vector2 anchored;
  Vector2 worldPivot;   // expected world (= screen) position of the pivot
  Vector2 worldCenter;  // expected centre of the rectangle
  Vector2 size;
};

TEST(RectTransformTest, AnchorsAndPivotPlaceTheRectangleOnTheScreen) {
  const LayoutCase cases[] = {
      {"centre",
       {0.5F, 0.5F},
       {0.5F, 0.5F},
       {0.5F, 0.5F},
       {100, 50},
       {10, 20},
       {410, 320},
       {410, 320},
       {100, 50}},
      {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20}, {60, 45}, {100, 50}},
      {"top-right", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {790, 590}, {740, 565}, {100, 50}},
      {"stretched", {0, 0}, {1, 1}, {0.5F, 0.5F}, {-20, -40}, {0, 0}, {400, 300}, {400, 300}, {780, 560}},
      {"top bar", {0, 1}, {1, 1}, {0.5F, 1}, {0, 60}, {0, 0}, {400, 600}, {400, 570}, {800, 60}},
  };
  // Position is the anchor point plus the anchored offset. For top-right that is (800, 600) - (10,
  // 10) = (790, 590), and with the pivot in the corner the centre lies half a size further in, at
  // (740, 565). Size is the span between the anchors plus the size delta: stretched gives 800 - 20
  // by 600 - 40.
  for (const LayoutCase& c : cases) {
    UITestScene scene;
    GameObject& object = scene.Element(c.name, {100, 100}, {0, 0});
    RectTransform& rect = *GetRect(object);
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetSizeDelta(c.sizeDelta);
    rect.SetAnchoredPosition(c.anchored);
    EXPECT_TRUE(Approximately(rect.Position().XY(), c.worldPivot)) << c.name;
    EXPECT_TRUE(Approximately(rect.WorldCenter().XY(), c.worldCenter)) << c.name;
    EXPECT_TRUE(Approximately(rect.Size(), c.size)) << c.name;
    EXPECT_TRUE(Approximately(rect.AnchoredPosition(), c.anchored)) << c.name;
  }
}

TEST(RectTransformTest, WorldPositionAndAnchoredPositionStayConsistent) {
  UITestScene scene;
  GameObject& panel = scene.Element("Panel", {400, 200}, {100, 0});  // spans 300..700 x 200..400
  GameObject& control = scene.Element("Control", {50, 50}, {0, 0}, &panel);
  RectTransform& rect = *GetRect(control);
  rect.SetAnchors({0, 0}, {0, 0});
  rect.SetAnchoredPosition({25, 25});
  // The anchor is the panel's bottom-left corner at (300, 200), and adding (25, 25) gives (325,
  // 225).
  EXPECT_TRUE(Approximately(rect.Position().XY(), {325, 225}));

  // Moving in world space (e.g. dragging to a screen point) shows in the anchored position.
  rect.SetPosition({500, 300, 0});
  EXPECT_TRUE(Approximately(rect.AnchoredPosition(), {200, 100}));

  const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {510, 290});
  ASSERT_TRUE(local.has_value());
  // Local points are measured from the pivot, which is now at (500, 300).
  EXPECT_TRUE(Approximately(*local, {10, -10}));
  const auto world = RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, {510, 290});
  ASSERT_TRUE(world.has_value());
  EXPECT_TRUE(Approximately(RectTransformUtility::WorldToScreenPoint(*world), {510, 290}));
  // The control spans 475..525 by 275..325, so the first point is just inside and the next one a
  // pixel beyond the right edge.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rect, {524, 324}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rect, {526, 300}));

  // Resizing the parent keeps the child's anchored position against its (moved) anchor.
  GetRect(panel)->SetSizeDelta({200, 200});  // now spans 400..600 x 200..400
  EXPECT_TRUE(Approximately(rect.AnchoredPosition(), {200, 100}));
  // The panel's left edge moved from 300 to 400, so the same offset of (200, 100) now ends 100
  // pixels further right.
  EXPECT_TRUE(Approximately(rect.Position().XY(), {600, 300}));
  // A change of pivot keeps the anchored position, so the rectangle moves.
  rect.SetPivot({0, 0});
  // The pivot point stays at (600, 300) but is now the lower left corner, which puts the centre 25
  // pixels up and to the right.
  EXPECT_TRUE(Approximately(rect.WorldCenter().XY(), {625, 325}));
}

TEST(RectTransformTest, CanvasCoversTheScreenAtItsScaleFactor) {
  UITestScene scene;
  Canvas& canvas = *scene.canvas->GetComponent<Canvas>();
  RectTransform& root = *GetRect(*scene.canvas);
  EXPECT_TRUE(Approximately(root.Size(), {800, 600}));
  EXPECT_TRUE(Approximately(canvas.PixelSize(), {800, 600}));

  GameObject& corner = scene.Element("Corner", {10, 10}, {10, 20});
  GetRect(corner)->SetAnchors({0, 0}, {0, 0});
  GetRect(corner)->SetAnchoredPosition({10, 20});
  canvas.SetScaleFactor(2.0F);
  // The canvas measures in scaled units, so 800 by 600 pixels become 400 by 300, while an offset
  // of (10, 20) units covers (20, 40) pixels.
  EXPECT_TRUE(Approximately(root.Size(), {400, 300}));
  EXPECT_TRUE(Approximately(GetRect(corner)->Position().XY(), {20, 40}));

  // The screen changes size: the next frame lays the canvas out again.
  scene.engine.GetScreen() = ScreenSize{1000, 500};
  scene.engine.Step(0.016F);
  EXPECT_TRUE(Approximately(root.Size(), {500, 250}));
  // Anchored to the bottom-left corner, the element keeps its place however large the screen
  // becomes.
  EXPECT_TRUE(Approximately(GetRect(corner)->Position().XY(), {20, 40}));
}

}  // namespace
}  // namespace rask::engine::ui
