/*
 * Checks which graphics a screen point hits and in what order. The fixture stacks overlapping
 * elements around the screen centre and asks the canvas's raycaster for the names under a point,
 * topmost first. The tests then switch elements off in different ways, or add other canvases, and
 * compare the complete list, so both a wrong order and an extra hit fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/GraphicRaycaster.h"
#include "platform/engine/ui/Text.h"

namespace rask::engine::ui {
namespace {

std::vector<std::string> HitNames(const std::vector<RaycastResult>& hits) {
  std::vector<std::string> names;
  for (const auto& hit : hits) {
    names.push_back(hit.Object->Name());
  }
  return names;
}

// A filter like the match controls': passes hits only while its object is active.
struct RefuseAll : Component, ICanvasRaycastFilter {
  // Rejects each point, so an element carrying this component drops out of the hits while the
  // component is enabled.
  bool IsRaycastLocationValid(Vector2 /*point*/) override { return false; }
};

class RaycastTest : public ::testing::Test {
 protected:
  RaycastTest() {
    // Drawing order: Back, Back/Child, Front, Label (no raycast target).
    back = &scene.With<Image>("Back", {300, 300}, {0, 0}).GetGameObject();
    // Needs the pointer set just before, since it becomes a child of Back and so is drawn above it
    // but below Front.
    scene.With<Image>("Child", {100, 100}, {0, 0}, back);
    scene.With<Image>("Front", {200, 200}, {0, 0});
    // Drawn last and lying over Front, so it would come first in the results if it took hits.
    scene.With<Text>("Label", {200, 200}, {0, 0}).RaycastTarget = false;
  }
  std::vector<std::string> At(Vector2 point) {
    return HitNames(scene.canvas->GetComponent<GraphicRaycaster>()->Raycast(point));
  }

  UITestScene scene;
  GameObject* back = nullptr;
};

TEST_F(RaycastTest, HitsComeTopmostFirstAndSkipNonTargets) {
  EXPECT_EQ(At({400, 300}), (std::vector<std::string>{"Front", "Child", "Back"}));
  // Inside Back only (Front covers 300..500 horizontally).
  EXPECT_EQ(At({260, 300}), (std::vector<std::string>{"Back"}));
  EXPECT_TRUE(At({10, 10}).empty());
  EXPECT_TRUE(At({-5, 300}).empty()) << "off screen";
}

TEST_F(RaycastTest, InactiveDisabledFilteredAndPassThroughElementsAreSkipped) {
  // What is left when Front drops out. Each block below restores Front before trying the next way
  // to exclude it, so the causes are tested one at a time.
  const std::vector<std::string> onlyBackChain{"Child", "Back"};
  GameObject* front = scene.engine.Find("Canvas/Front");
  ASSERT_NE(front, nullptr);

  front->SetActive(false);
  EXPECT_EQ(At({400, 300}), onlyBackChain);
  front->SetActive(true);

  front->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(At({400, 300}), onlyBackChain);
  front->GetComponent<Image>()->SetEnabled(true);

  front->GetComponent<Image>()->RaycastTarget = false;
  EXPECT_EQ(At({400, 300}), onlyBackChain);
  front->GetComponent<Image>()->RaycastTarget = true;

  auto& filter = front->AddComponent<RefuseAll>();
  EXPECT_EQ(At({400, 300}), onlyBackChain);
  // A disabled filter has no say, so Front is hit again although the component is still attached.
  filter.SetEnabled(false);
  EXPECT_EQ(At({400, 300}).front(), "Front");

  // A group that lets hits through covers its whole subtree.
  auto& group = back->AddComponent<CanvasGroup>();
  group.BlocksRaycasts = false;
  // The group sits on Back, yet Child disappears as well, while Front, a sibling, is unaffected.
  EXPECT_EQ(At({400, 300}), (std::vector<std::string>{"Front"}));
  // Deactivating an ancestor hides the subtree.
  group.BlocksRaycasts = true;
  back->SetActive(false);
  EXPECT_EQ(At({400, 300}), (std::vector<std::string>{"Front"}));
}

TEST_F(RaycastTest, NestedCanvasAnswersForItsOwnGraphicsAndSortingOrderComesFirst) {
  // The sorting order 5 should put this canvas ahead of the main one when the results are merged.
  GameObject& overlay = CreateCanvas(scene.engine, "Overlay", 5);
  scene.With<Image>("Popup", {50, 50}, {0, 0}, &overlay);
  GameObject& nested = scene.Element("Nested", {50, 50}, {0, 0});
  nested.AddComponent<Canvas>();
  scene.With<Image>("InNested", {50, 50}, {0, 0}, &nested);

  // The main canvas's raycaster leaves out Popup, which lies on another canvas, and InNested,
  // which belongs to the nested one although it is below the main canvas in the hierarchy.
  EXPECT_EQ(At({400, 300}), (std::vector<std::string>{"Front", "Child", "Back"}));
  const auto all = EventSystem::Current(scene.engine)->RaycastAll({400, 300});
  // InNested is absent here too: its canvas was given no raycaster, so nothing answers for its
  // graphics.
  EXPECT_EQ(HitNames(all), (std::vector<std::string>{"Popup", "Front", "Child", "Back"}));
}

}  // namespace
}  // namespace rask::engine::ui
