/*
 * Checks that a weapon model shows the attachment models a selection names and hides the others.
 * The fixture builds the lists of a model, Apply reads the selection as one position per kind, and
 * Shown collects the result from the models' active state. Separate tests cover the texts copied
 * from the weapon's record in the customizer data and the resting places stored for the attachment
 * roots.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customization/CustomizerAttachments.h"
#include "customization/CustomizerFixture.h"
#include "customization/ke_AttachmentsPositions.h"

namespace rask::testing {
namespace {

// A weapon model shaped like the fixture's rifle: the second foregrip entry
// has no model.
class AttachmentsTest : public CustomizerFixture {
 protected:
  AttachmentsTest() {
    engine::GameObject& root = engine.CreateGameObject("RifleModel");
    attachments = &root.AddComponent<CustomizerAttachments>();
    // Pairs of kind and length: kind 0 is the suppressors, 2 the foregrips and 3 the magazines.
    // Kind 1, the sights, is left out, so its list stays empty.
    const std::vector<std::pair<std::size_t, int>> shape = {{0, 2}, {2, 3}, {3, 2}};
    for (const auto& [kind, count] : shape) {
      for (int i = 0; i < count; ++i) {
        CustomizerModelInfo entry;
        entry.Name = std::string(AttachmentListName(kind)) + std::to_string(i);
        entry.ID = i;
        // The entry is still added to its list without a model, which keeps Foregrips2 at position
        // 2.
        if (!(kind == 2 && i == 1)) {
          engine::GameObject& model = engine.CreateGameObject(entry.Name, &root);
          entry.Model = &model;
        }
        // The move comes last, because the entry's name is still needed for the model object
        // above.
        attachments->OfKind(kind).push_back(std::move(entry));
      }
    }
  }

  // The names of the visible models, in kind order.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (std::size_t kind = 0; kind < AttachmentKindCount; ++kind) {
      for (const CustomizerModelInfo& entry : attachments->OfKind(kind)) {
        if (entry.Model && entry.Model->ActiveSelf()) shown.push_back(entry.Name);
      }
    }
    return shown;
  }

  CustomizerAttachments* attachments = nullptr;
};

TEST_F(AttachmentsTest, ShowsOneModelPerKindAtTheSelectedPosition) {
  struct Case {
    CustomizerSelection selection;
    std::vector<std::string> shown;
    bool warns;
  };
  // In the second case the 5 for the sights and the 9 in the fifth place change nothing and cause
  // no warning. In the last one, 2 is just past the two suppressors and -1 lies before the first
  // foregrip, so both kinds show nothing.
  const std::vector<Case> cases = {
      // Nothing saved: the first entry of every non-empty list; the empty
      // sights list shows nothing whatever entry 1 says.
      {{0, 0, 0, 0, 0}, {"Suppressers0", "Foregrips0", "Magazines0"}, false},
      {{1, 5, 2, 1, 9}, {"Suppressers1", "Foregrips2", "Magazines1"}, false},
      // The foregrip entry without a model shows nothing for its kind.
      {{0, 0, 1, 0, 0}, {"Suppressers0", "Magazines0"}, false},
      // Outside the list: nothing of that kind, the others follow.
      {{2, 0, -1, 1, 0}, {"Magazines1"}, true},
  };
  for (const Case& c : cases) {
    engine.GetLog().Clear();
    // The cases run on one model in turn, so Apply must also switch off what the case before
    // showed: Suppressers1 from the second case has to be gone in the third.
    attachments->Apply(c.selection);
    EXPECT_EQ(Shown(), c.shown) << c.selection[0] << c.selection[1] << c.selection[2] << c.selection[3];
    EXPECT_EQ(Warnings() > 0, c.warns);
  }
}

TEST_F(AttachmentsTest, AShortSelectionShowsNothingForTheKindsItLacks) {
  // The second number belongs to the empty sights list and adds no warning; the missing third and
  // fourth account for the two.
  const std::vector<std::int32_t> two = {1, 0};
  attachments->Apply(two);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Suppressers1"});
  EXPECT_EQ(Warnings(), 2U) << "one warning each for the foregrip and the magazine";
}

TEST_F(AttachmentsTest, AttachmentInfoComesFromTheWeaponRecordByPosition) {
  // The entry's ID picks the record, not the entry's own place: with ID 0, the magazine at place 1
  // receives M0 and not M1. ID 7 matches none of the foregrips 0 to 2, so that Info stays empty.
  attachments->Magazines[1].ID = 0;
  attachments->Foregrips[2].ID = 7;  // the rifle has three foregrips
  attachments->GetAttachmentInfo("Rifle");
  EXPECT_EQ(attachments->Suppressers[1].Info.Name, "S1");
  EXPECT_EQ(attachments->Magazines[1].Info.Name, "M0");
  EXPECT_EQ(attachments->Foregrips[2].Info.Name, "");
  EXPECT_TRUE(Warned("names attachment 7"));

  attachments->GetAttachmentInfo("Shotgun");
  EXPECT_EQ(attachments->Magazines[1].Info.Name, "M0") << "an unknown weapon changes nothing";
  EXPECT_TRUE(Warned("No customizer record of \"Shotgun\""));
}

TEST(AttachmentsPositions, InitStoresTheRestingPlaceOfEachRootThatIsSet) {
  engine::Engine engine;
  engine::Engine::Scope scope(engine);
  engine::GameObject& model = engine.CreateGameObject("Model");
  auto& positions = model.AddComponent<ke_AttachmentsPositions>();
  engine::GameObject& barrel = engine.CreateGameObject("Barrel", &model);
  barrel.GetTransform().SetLocalPosition({0.0F, 0.0F, 0.5F});
  engine::GameObject& feeder = engine.CreateGameObject("Feeder", &model);
  feeder.GetTransform().SetLocalPosition({0.0F, -0.2F, 0.0F});
  model.GetTransform().SetPosition({10.0F, 0.0F, 0.0F});  // local, not world, positions count
  // The entries of defaultPositions follow a fixed order: 0 is the barrel, 1 the optics and 2 the
  // feeder.
  positions.BarrelRoot = &barrel;
  positions.FeederRoot = &feeder;
  // Optics has no root here; 9 differs from the zero in the unused entry 3, so a reset of this
  // entry would be noticed.
  positions.defaultPositions[1] = {9.0F, 9.0F, 9.0F};
  positions.Init();
  EXPECT_FLOAT_EQ(positions.defaultPositions[0].z, 0.5F);
  EXPECT_FLOAT_EQ(positions.defaultPositions[1].x, 9.0F) << "no optics root: the entry stays";
  EXPECT_FLOAT_EQ(positions.defaultPositions[2].y, -0.2F);
  EXPECT_FLOAT_EQ(positions.defaultPositions[3].x, 0.0F);
}

TEST(CustomizerModelInfo, SetInfoCopiesNameIdAndInfo) {
  CustomizerModelInfo entry;
  entry.SetInfo({"Red Dot", 2, "A dot."});
  EXPECT_EQ(entry.Name, "Red Dot");
  EXPECT_EQ(entry.ID, 2);
  EXPECT_EQ(entry.Info.Description, "A dot.");
}

}  // namespace
}  // namespace rask::testing
