/*
 * Checks UTF-8 capitalisation against a table of inputs and expected bytes, and the positions a
 * grid gives its children. The grid test builds its objects under the canvas of a UITestScene and
 * reads their positions only after one engine step, which lets the layout run first.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/engine/ui/GridLayout.h"
#include "platform/engine/ui/TextCase.h"

namespace rask::engine::ui {
namespace {

TEST(TextCase, UpperCasesLettersBeyondAsciiAndKeepsEverythingElse) {
  struct Case {
    const char* In;
    const char* Out;
  };
  // Some literals are split, or spell a plain letter as \x65, because a hex escape swallows every
  // hex digit after it: "\xB3d" would be read as one escape. Capitals can need other lead bytes,
  // as when C3 BF becomes C5 B8.
  const Case cases[] = {
      {"aWp", "AWP"},
      {"k&m sub-machine gun", "K&M SUB-MACHINE GUN"},
      {"vz. 50", "VZ. 50"},
      {"\xC3\xA9p\xC3\xA9\x65", "\xC3\x89P\xC3\x89\x45"},  // épée
      {"\xC3\xBF", "\xC5\xB8"},                            // ÿ -> Ÿ
      {"\xC5\x82\xC3\xB3"
       "d\xC5\xBA",
       "\xC5\x81\xC3\x93"
       "D\xC5\xB9"},                                             // łódź
      {"\xCE\xB1\xCF\x82", "\xCE\x91\xCE\xA3"},                  // ας -> ΑΣ
      {"\xD0\xB0\xD0\xBA\xD1\x91", "\xD0\x90\xD0\x9A\xD0\x81"},  // акё
      {"stra\xC3\x9F"
       "e",
       "STRA\xC3\x9F"
       "E"},                                               // ß has no single capital
      {"\xC3\xB7 \xE2\x82\xAC", "\xC3\xB7 \xE2\x82\xAC"},  // ÷ and € stay
      {"a\xC3", "A\xC3"},                                  // a cut sequence stays as it is
      {"\xFF"
       "a",
       "\xFF"
       "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUpperText(c.In), c.Out) << c.In;
}

TEST(GridLayout, PlacesShownChildrenInRowsFromTheTopLeft) {
  UITestScene scene;
  GameObject& list = scene.Element("List", {400.0F, 300.0F}, {});
  auto& grid = list.AddComponent<GridLayout>();
  grid.CellSize = {100.0F, 50.0F};
  grid.Spacing = {0.0F, 10.0F};
  grid.Columns = 2;
  GameObject& a = scene.Element("A", {100.0F, 50.0F}, {}, &list);
  GameObject& hidden = scene.Element("Hidden", {100.0F, 50.0F}, {}, &list);
  hidden.SetActive(false);
  GameObject& b = scene.Element("B", {100.0F, 50.0F}, {}, &list);
  GameObject& c = scene.Element("C", {100.0F, 50.0F}, {}, &list);
  scene.engine.Step(0.016F);
  // Positions are cell centres measured from the list's centre. The top left corner is (-200,
  // 150), so the first centre is (-200 + 50, 150 - 25) = (-150, 125). The next column adds 100 + 0
  // to x, and the next row takes 50 + 10 from y, giving 65.
  EXPECT_EQ(GetRect(a)->AnchoredPosition(), (Vector2{-150.0F, 125.0F}));
  EXPECT_EQ(GetRect(b)->AnchoredPosition(), (Vector2{-50.0F, 125.0F})) << "a hidden child takes no cell";
  EXPECT_EQ(GetRect(c)->AnchoredPosition(), (Vector2{-150.0F, 65.0F}));
}

}  // namespace
}  // namespace rask::engine::ui
