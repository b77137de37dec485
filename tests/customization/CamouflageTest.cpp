/*
 * Checks how a camouflage is put on a weapon model and which preview picture stands for it.
 * ApplyCamo finds the weapon's record and the camouflage in the installed customizer data, then
 * replaces one material slot of the renderer and returns the material; when it cannot, it returns
 * null and the materials must be unchanged. The GlobalCamo tests at the end work on single values
 * and need no engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "customization/CustomizerCamoRender.h"
#include "customization/CustomizerFixture.h"
#include "customization/GlobalCamo.h"

namespace rask::testing {
namespace {

class CamoRenderTest : public CustomizerFixture {
 protected:
  CamoRenderTest() {
    engine::GameObject& model = engine.CreateGameObject("RifleModel");
    renderer = &model.AddComponent<engine::Renderer>();
    renderer->SetSharedMaterials({body, stock});
    camo = &model.AddComponent<CustomizerCamoRender>();
    // A slot in the renderer's material list, counted from 0: 1 is Stock, and 2 is already past
    // the end.
    camo->MaterialID = 1;
    camo->Render = renderer;
  }

  std::shared_ptr<engine::Material> body = std::make_shared<engine::Material>("Body");
  std::shared_ptr<engine::Material> stock = std::make_shared<engine::Material>("Stock");
  engine::Renderer* renderer = nullptr;
  CustomizerCamoRender* camo = nullptr;
};

TEST_F(CamoRenderTest, PutsTheCamouflageOfThatIdIntoItsSlot) {
  // Tiger has ID 7, GlobalID 2 and place 1 in the weapon's list, so a lookup by the wrong number
  // does not find it.
  const auto material = camo->ApplyCamo("Rifle", 7);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Name, "CamoTiger") << "found by ID 7, the second camouflage";
  EXPECT_EQ(renderer->SharedMaterials()[1], material);
  EXPECT_EQ(renderer->SharedMaterials()[0], body) << "the other slots keep their materials";
}

TEST_F(CamoRenderTest, ReturnsNoneAndChangesNothingWhenItCannotApply) {
  struct Case {
    const char* what;
    const char* weapon;
    int camoId;
    int slot;
    bool warns;
  };
  // Camouflage number 1 in the first case is Tiger's place in the list and Urban's GlobalID but no
  // camouflage's ID, so a lookup by either of those would return a material instead of null.
  const std::vector<Case> cases = {
      {"a number the weapon lacks", "Rifle", 1, 1, true},
      {"a weapon without a record", "Pistol", 7, 1, true},
      {"a slot the renderer lacks", "Rifle", 7, 2, true},
      {"a negative slot", "Rifle", 3, -1, true},
  };
  for (const Case& c : cases) {
    engine.GetLog().Clear();
    camo->MaterialID = c.slot;
    EXPECT_EQ(camo->ApplyCamo(c.weapon, c.camoId), nullptr) << c.what;
    EXPECT_EQ(renderer->SharedMaterials(), (std::vector<std::shared_ptr<engine::Material>>{body, stock}))
        << c.what;
    EXPECT_EQ(Warnings(), c.warns ? 1U : 0U) << c.what;
  }
  // The slot is valid again, so the missing Render alone stops the call; unlike the cases above,
  // this one is silent.
  camo->MaterialID = 1;
  camo->Render = nullptr;
  engine.GetLog().Clear();
  EXPECT_EQ(camo->ApplyCamo("Rifle", 7), nullptr) << "without Render";
  EXPECT_EQ(Warnings(), 0U);
}

TEST_F(CamoRenderTest, PreviewIsTheOverrideElseTheGlobalOne) {
  // This value is not in the customizer's own lists; its GlobalID of 2 is used as a position in
  // the global list.
  CamoInfo info = Camo("Urban", 2, 3);
  EXPECT_EQ(info.Preview(), customizer->GlobalCamos[2].Preview);
  info.OverridePreview = std::make_shared<engine::Texture>("Own", 64, 64);
  EXPECT_EQ(info.Preview(), info.OverridePreview);

  info.OverridePreview = nullptr;
  // The global list has positions 0 to 2, so 3 is the first one past its end; like -1 below, it
  // must give null and not read outside the list.
  info.GlobalID = 3;
  EXPECT_EQ(info.Preview(), nullptr);
  EXPECT_EQ(Warnings(), 1U);
  info.GlobalID = -1;
  EXPECT_EQ(info.Preview(), nullptr);
}

TEST(GlobalCamo, IsFreeAtZeroOrLess) {
  for (const auto& [price, free] : std::vector<std::pair<int, bool>>{{0, true}, {-1, true}, {1, false}}) {
    GlobalCamo camo;
    camo.Price = price;
    EXPECT_EQ(camo.isFree(), free) << price;
  }
}

TEST(GlobalCamo, SpritePreviewIsMadeOnceOverTheWholeTexture) {
  GlobalCamo camo;
  // This early null must not be remembered: once Preview is set, the next call has to make the
  // sprite.
  EXPECT_EQ(camo.spritePreview(), nullptr) << "no preview, no sprite";
  camo.Preview = std::make_shared<engine::Texture>("Woodland", 256, 128);
  const auto sprite = camo.spritePreview();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(camo.spritePreview(), sprite);
  EXPECT_EQ(sprite->GetTexture(), camo.Preview);
  EXPECT_EQ(sprite->GetRect().Size().x, 256.0F);
  EXPECT_EQ(sprite->GetRect().Size().y, 128.0F);
  EXPECT_EQ(sprite->Pivot().x, 0.5F);
  EXPECT_EQ(sprite->Pivot().y, 0.5F);
}

}  // namespace
}  // namespace rask::testing
